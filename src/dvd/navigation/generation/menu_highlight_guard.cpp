#include "dvd/navigation/generation/menu_highlight_guard.h"

#include <algorithm>

#include "dvd/navigation/commands/instruction.h"
#include "macros/menus/compiler/menu_compiler.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/navigation/command_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"

namespace {

// SPRM 8 holds the highlighted button times 1024.
constexpr std::uint32_t kHighlightRegister = 8;
constexpr std::uint32_t kButtonUnit = 1024;
constexpr std::uint32_t kFirstButton = 1;

// As many as the compiled highlight holds: a 16:9 menu has a second group for letterbox display.
std::uint32_t ShownButtons(const PGCEditor& pgc) {
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
    if (!menu.IsValid()) return 0;
    const std::uint32_t most = menu.GetAspectRatio() == eAspectRatioType::Wide
                                   ? Deduva::MenuCompiler::kMaxButtonsInTwoGroups
                                   : Deduva::MenuCompiler::kMaxButtons;
    return std::min(menu.CollectButtons().Size(), most);
}

// "if (SPRM8 <= buttons × 1024) Break; SetHL_BTNN 1". The guard ends the pre-commands, which is where a
// Break leaves them. A link that goes nowhere would set the button in one command, but players take it for a
// link and play no cell.
void AppendGuard(const CommandArray& commands, std::uint32_t buttons) {
    const ComponentsEditor keep = commands.Append().GetComponents();
    keep.SetOperation(eGoToOperation::Break);
    keep.SetComparisonType(eComparisonType::LessOrEqual);
    keep.SetCompArgOne(RegisterCode(true, kHighlightRegister));
    keep.SetCompArgTwo(buttons * kButtonUnit);
    keep.SetDirectCompare(true);

    const ComponentsEditor first = commands.Append().GetComponents();
    first.SetOperation(eSetSystemOperation::SetHL_BTNN);
    first.SetDirectSet(true);
    first.SetHL_BTNN(kFirstButton);
}

}  // namespace

void GuardMenuHighlights(const ZREditor& root) {
    for (const PGCEditor& pgc : root.GetPGCArray().Where(PGCEditor::IsMenu())) {
        if (const std::uint32_t buttons = ShownButtons(pgc)) AppendGuard(pgc.GetPreCommandArray(), buttons);
    }
}
