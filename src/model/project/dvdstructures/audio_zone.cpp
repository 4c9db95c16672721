#include "model/project/dvdstructures/audio_zone.h"

#include "core/editors/editor_prototype.h"
#include "schema/deduva/ats.h"

const EditorPrototypes<AMGEditor, AOSEditor> kPrototypes;

std::uint32_t AOSEditor::GetATSCount() const { return FindATSArray().Size(); }
