#include "model/project/navigation/entry_point_editor.h"

#include "core/editors/editor_prototype.h"
#include "core/util/enum_text.h"
#include "core/util/unicode.h"
#include "model/project/pgc/pgc_editor.h"

namespace {

const EditorPrototypes<EntryPointEditor> kPrototypes;

constexpr EnumText<EPType> kTypeTexts[] = {{EPType::ProgramEntry, "PGENTRY"}, {EPType::JumpPoint, "JUMPPT"}};

}  // namespace

bool EntryPointEditor::IsTypeText(std::string_view text) { return IsEnumText(kTypeTexts, text); }

EntryPointArray EntryPointEditor::GetParent() const { return ParentAs<EntryPointArray>(); }

PGCEditor EntryPointEditor::GetPGCEditor() const { return GetParent().ParentAs<PGCEditor>(); }

EPType EntryPointEditor::TypeOfText(std::string_view text) {
    return TextToEnum(kTypeTexts, text, EPType::None);
}

EPType EntryPointEditor::GetEntryPointType() const { return TypeOfText(GetBPType()); }

void EntryPointEditor::SetEntryPointType(EPType type) const { SetBPType(EnumToText(kTypeTexts, type)); }

std::uint32_t EntryPointEditor::GetLogicalSequence() const {
    if (IsJumpPoint()) return Index() + 1;

    std::uint32_t program = 1;
    for (const EntryPointEditor& earlier : GetParent()) {
        if (earlier == *this) break;
        if (earlier.IsProgramEntry()) ++program;
    }
    return program;
}

std::string EntryPointEditor::GetUserNameA() const { return unicode::ConvertWideToByte(GetUserName_W()); }

std::string EntryPointEditor::GetDisplayName() const {
    const std::string number = std::to_string(GetLogicalSequence());
    if (const std::string name = GetUserNameA(); !name.empty()) return name + " (" + number + ")";
    return (IsJumpPoint() ? "Cell " : "PG ") + number;
}
