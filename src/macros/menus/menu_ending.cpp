/*
 * Reads and changes how a menu ends, through the still time of its program chain and the cell
 * commands of its first entry point. The setters wrap their edits in one undo action, opened
 * before the first edit and ended after the last.
 */
#include "macros/menus/menu_ending.h"

#include "core/editors/editor_algorithms.h"
#include "core/undo/action.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/action_types.h"

namespace ZevavZR {

using namespace ZevavMacroUtils;

MenuStillTime GetMenuStillTime(const PGCEditor& pgc) {
    const eStillTimeFlavor flavor = GetStillTimeFlavor(pgc);
    // The seconds stay 0 unless the still is timed, so two infinite stills compare equal.
    return {flavor, flavor == eStillTimeFlavor::Timed ? GetTimedStillDuration(pgc) : 0};
}

void SetMenuStillTime(const PGCEditor& pgc, eStillTimeFlavor flavor, double seconds) {
    AVUndo::Action action(pgc, ActionType::kSetMenuStillTime);
    const bool changes_flavor = flavor != GetStillTimeFlavor(pgc);
    // The old still goes before one of another flavour is made. From timed to timed nothing is
    // removed and only the duration is set anew; from infinite to infinite nothing is edited. None
    // removes even when the flavour already reads as None.
    if (changes_flavor || flavor == eStillTimeFlavor::None) RemoveStillTime(pgc);
    if (changes_flavor && flavor == eStillTimeFlavor::Infinite) MakeInfiniteStill(pgc);
    if (flavor == eStillTimeFlavor::Timed) MakeTimedStill(pgc, seconds);
    action.End();
}

bool GetIsMenuLoopSet(const PGCEditor& pgc) {
    const EntryPointEditor start = pgc.GetEntryPoint(0);
    const CommandEditor jump = FirstIf(start.GetCellCommandArray(), CommandEditor::IsJumpAnywhere());
    // Chain and entry point must both match; a first jump that leads to another menu, or elsewhere
    // in this one, is no loop.
    return jump.IsValid() && GetDestinationPGC(jump) == JumpDestination{pgc.Name(), start.Name()};
}

void SetMenuLoop(const PGCEditor& pgc) {
    AVUndo::Action action(pgc, ActionType::kSetMenuLoop);
    const CommandArray commands = pgc.GetEntryPoint(0).GetCellCommandArray();
    commands.Clear();
    SetCommandLinkTopPG(commands.Append(), pgc);
    action.End();
}

void UnsetMenuLoop(const PGCEditor& pgc) {
    AVUndo::Action action(pgc, ActionType::kUnsetMenuLoop);
    pgc.GetEntryPoint(0).GetCellCommandArray().Clear();
    action.End();
}

}  // namespace ZevavZR
