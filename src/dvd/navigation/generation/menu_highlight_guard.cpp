#include "dvd/navigation/generation/menu_highlight_guard.h"

#include <algorithm>

#include "dvd/navigation/commands/command_makers.h"
#include "dvd/navigation/generation/dispatch.h"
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

// The comparisons of the command set read a general register, so the button passes through the dispatch
// register, which is clear wherever a menu plays and is left clear:
//   GPRM15 = SPRM8; if (GPRM15 > buttons × 1024) GPRM15 = 1024; SetHL_BTNN GPRM15; GPRM15 = 0.
void AppendGuard(const CommandArray& commands, std::uint32_t buttons) {
    const ComponentsEditor copy = commands.Append().GetComponents();
    copy.SetOperation(eSetOperation::Move);
    copy.SetSetArgOne(kDispatchGPRM);
    copy.SetSetArgTwo(kHighlightRegister);
    copy.SetIsSetArgSPRM(true);

    const CommandEditor first = commands.Append();
    SetDirectSetCommand(first, kDispatchGPRM, kFirstButton * kButtonUnit);
    const ComponentsEditor past_last = first.GetComponents();
    past_last.SetComparisonType(eComparisonType::Greater);
    past_last.SetCompArgOne(kDispatchGPRM);
    past_last.SetCompArgTwo(buttons * kButtonUnit);
    past_last.SetDirectCompare(true);

    const ComponentsEditor highlight = commands.Append().GetComponents();
    highlight.SetOperation(eSetSystemOperation::SetHL_BTNN);
    highlight.SetGPRM(kDispatchGPRM);

    SetDirectSetCommand(commands.Append(), kDispatchGPRM, 0);
}

}  // namespace

void GuardMenuHighlights(const ZREditor& root) {
    for (const PGCEditor& pgc : root.GetPGCArray().Where(PGCEditor::IsMenu())) {
        if (const std::uint32_t buttons = ShownButtons(pgc)) AppendGuard(pgc.GetPreCommandArray(), buttons);
    }
}
