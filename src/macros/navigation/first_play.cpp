/*
 * Reads and replaces the jump that the first play program chain makes. The target is not stored
 * apart: it is found from the first jump among the pre-commands, and setting a new one builds a
 * new chain around that single command.
 */
#include "macros/navigation/first_play.h"

#include "core/undo/action.h"
#include "macros/pgc/move_pgc.h"
#include "macros/pgc/new_pgc.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/root/action_types.h"
#include "model/project/root/zr_editor.h"

PGCEditor GetFirstPlayJumpTarget(const ZREditor& root) {
    const PGCEditor first_play = root.GetFirstPlayPGC();
    if (!first_play.IsValid()) return {};
    return FindDestinationPGC(root, GetFirstJumpDestination(first_play.GetPreCommandArray()));
}

void SetFirstPlayJump(const ZREditor& root, const PGCEditor& target) {
    const std::string target_name = target.Name();
    const PGCEditor current = GetFirstPlayJumpTarget(root);
    // Leaving before the action opens means that an unchanged target adds no undo step.
    if (current.IsValid() && current.Name() == target_name) return;

    AVUndo::Action action(root, ActionType::kSetFirstPlayJump);
    if (const PGCEditor previous = root.GetFirstPlayPGC(); previous.IsValid())
        Deduva::DeletePGC(root, previous);
    const PGCEditor first_play = Deduva::MakeNewPGC(root);
    Deduva::MovePGCTo(root, first_play, {PlayerDomain::FirstPlay});
    SetJumpAnywhere(first_play.GetPreCommandArray().Append(), {target_name});
    action.End();
}
