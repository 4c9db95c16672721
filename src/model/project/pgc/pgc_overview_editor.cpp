/*
 * Converts the user's name between the wide string of the underlying record and the byte string
 * that callers use.
 */
#include "model/project/pgc/pgc_overview_editor.h"

#include "core/editors/editor_prototype.h"
#include "core/util/unicode.h"

const EditorPrototypes<PGCOverviewEditor> kPrototypes;

std::string PGCOverviewEditor::GetUserName() const { return unicode::ConvertWideToByte(GetUserName_W()); }

void PGCOverviewEditor::SetUserName(const std::string& name) const {
    SetUserName_W(unicode::ConvertByteToWide(name));
}
