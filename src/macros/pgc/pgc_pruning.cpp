/*
 * Walks the navigation from the disc's menu keys and first play, then deletes what the walk did
 * not meet and the caller allows. The walk ends before the first deletion, so deletions cannot
 * change its result. Menu sessions are noted while their program chains still exist, and removed
 * only once the chains are gone and nothing else uses them. Title sets are cleaned up last, when
 * it is settled which program chains remain.
 */
#include "macros/pgc/pgc_pruning.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "macros/import/media_palette.h"
#include "macros/pgc/move_pgc.h"
#include "macros/pgc/pgc_references.h"
#include "macros/pgc/title_set_cleanup.h"
#include "model/project/navigation/components_editor.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_set.h"
#include "schema/deduva/button_action.h"
#include "schema/deduva/stream_ref.h"

namespace Deduva {
namespace {

/// The program chains that a viewer can get to.
class Reachability {
public:
    // The whole walk happens here, so a finished object only answers questions. A list of pending
    // chains takes the place of recursion from chain to chain.
    explicit Reachability(const ZREditor& root) : root_(root) {
        Follow(KeyCommandArrays(root.GetRemoteCommands()));
        if (const PGCEditor first_play = root.GetFirstPlayPGC(); first_play.IsValid())
            Reach(first_play.Name());
        while (!pending_.empty()) {
            // A copy, not a reference, because `Leave` may push to the vector and move its
            // elements.
            const PGCEditor pgc = pending_.back();
            pending_.pop_back();
            Leave(pgc);
        }
    }

    bool Includes(const PGCEditor& pgc) const { return reached_.contains(pgc.Name()); }

private:
    // A program chain becomes pending only when its name is first inserted, which is what ends the
    // walk on loops. If A and B jump to each other, the second arrival at A inserts nothing. Names
    // that no chain has are never recorded.
    void Reach(const std::string& name) {
        const PGCEditor pgc = FindDestinationPGC(root_, {name});
        if (pgc.IsValid() && reached_.insert(name).second) pending_.push_back(pgc);
    }

    void Follow(const CommandArray& commands) {
        for (const CommandEditor& command : commands.Where(CommandEditor::IsJumpAnywhere())) {
            Reach(command.GetComponents().GetMainDestination());
            // A jump may carry further jumps in its end actions, and these count as ways out too.
            Follow(command.GetComponents().GetEndActionArray());
        }
    }

    void Follow(const std::vector<CommandArray>& arrays) {
        for (const CommandArray& commands : arrays) Follow(commands);
    }

    // These buttons lie on the segments of tracks, so `ButtonCommandArrays`, which looks at menu
    // items, does not cover them.
    void FollowSegmentButtons(const TrackEditor& track) {
        for (const SegmentEditor& segment : track.GetSegmentArray()) {
            for (const ButtonActionEditor& button : segment.FindButtonActions())
                Follow(button.GetCommandArray());
        }
    }

    /// Takes every way out of a program chain.
    void Leave(const PGCEditor& pgc) {
        Follow(OwnCommandArrays(pgc));
        Follow(ButtonCommandArrays(pgc));
        // `OwnCommandArrays` leaves out these two arrays, and also the menu keys of the single
        // entry points, so they are followed separately.
        Follow({pgc.GetNextCommandArray(), pgc.GetPreviousCommandArray()});
        for (const EntryPointEditor& cell : pgc.GetEntryPointArray())
            Follow(KeyCommandArrays(cell.GetRemoteCommands()));
        for (const TrackEditor& track : pgc.GetTrackArray()) FollowSegmentButtons(track);
        for (const auto& link : {pgc.GetNextPGCRef(), pgc.GetPreviousPGCRef(), pgc.GetGoUpPGCRef()})
            Reach(link);
    }

    const ZREditor& root_;
    std::set<std::string> reached_;
    // Reached, but with their ways out not yet followed.
    std::vector<PGCEditor> pending_;
};

// A program chain that is neither menu nor movie may always go. With `menus` set and `movies` not,
// a menu gives true and a movie false.
bool MayRemove(const PGCEditor& pgc, Prunable prunable) {
    if (pgc.IsMenuPGC()) return prunable.menus;
    return !pgc.IsMoviePGC() || prunable.movies;
}

}  // namespace

void RemoveUnreachablePGCs(const ZREditor& root, Prunable prunable) {
    const Reachability reachable(root);
    SessionNames their_menus;
    // Runs backwards so that a deletion does not shift the indexes still to come. The test
    // precedes the decrement: three program chains give 2, 1, 0, and none gives no pass at all.
    for (std::uint32_t index = root.GetPGCCount(); index-- > 0;) {
        const PGCEditor pgc = root.GetPGC(index);
        if (reachable.Includes(pgc) || !MayRemove(pgc, prunable)) continue;
        // Must precede the deletion, because the menus are found through the program chain's own
        // references.
        for (const SFEditor& entry : FindMenuSessions(pgc)) their_menus.insert(entry.Name());
        DeletePGC(root, pgc);
    }
    for (const std::string& name : their_menus) {
        // Asked only after the last deletion. A menu shared by two deleted program chains would
        // still count as used after the first of them.
        if (!root.IsSessionFileUsed(name)) root.RemoveSessionFile(name);
    }

    if (prunable.sessions) RemoveUnusedSessions(root);
    CleanUpTitleSets(root);
}

void RemoveUnusedSessions(const ZREditor& root) {
    SessionNames names = root.GetPGCArray().GetReferencedSessions();
    // The jacket picture belongs to no program chain, so its entry has to be added by hand or it
    // would be deleted. An empty name does no harm, as the search passes over it.
    names.insert(root.GetJacketPicture().GetSFRef());
    // Includes entries that are used only through others, such as the media of a menu.
    const std::vector<SFEditor> used = FindSessionsWithTheirMedia(root, names);

    const SFSet entries = root.GetSFSet();
    for (std::uint32_t index = entries.Size(); index-- > 0;) {
        if (std::ranges::find(used, entries[index]) == used.end()) entries.Delete(index);
    }
    PruneMediaPalette(root);
}

}  // namespace Deduva
