/*
 * Follows a button's first jump to the video picture it leads to. FindSource turns the jump into a
 * program chain, a time and a segment; ResolveJumpSource and ResolveJumpSourceEnd then convert
 * that into a position in the segment's stream. A missing chain, entry point or video track yields
 * an invalid segment, which both callers test for. GetButtonDestination reads a menu item's jump
 * without looking up the chain.
 */
#include "model/menus/model/jump_source.h"

#include "model/menus/model/menu_item_editor.h"
#include "model/project/navigation/entry_point_editor.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/tracks/segment_array.h"
#include "model/project/tracks/segment_editor.h"
#include "model/project/tracks/track_editor.h"

namespace {

struct Source {
    SegmentEditor segment;
    double time = 0;  ///< On the destination's timeline.
};

// Gives an invalid editor unless the chain is a chapters menu whose related name leads to a movie
// chain; the caller then stays with the chain it had.
PGCEditor ServedTitle(const ZREditor& root, const PGCEditor& pgc) {
    if (!pgc.IsMenuPGC() || !pgc.GetPGCOverview().GetIsChaptersMenuPGC()) return {};
    const std::string title = pgc.GetPGCOverview().GetRelatedPGCName();
    if (title.empty()) return {};
    const PGCEditor served = root.GetPGC(title);
    return served.IsValid() && served.IsMoviePGC() ? served : PGCEditor{};
}

// The video segment that plays `start` seconds after the entry point that the first jump names.
Source FindSource(const ZREditor& root, const CommandArray& commands, double start) {
    JumpDestination destination = GetFirstJumpDestination(commands);
    PGCEditor pgc = FindDestinationPGC(root, destination);
    if (!pgc.IsValid()) return {};
    // A chapter menu stands for its title: the button that leads to it shows the title's first picture.
    if (const PGCEditor title = ServedTitle(root, pgc); title.IsValid()) {
        pgc = title;
        // The entry point was named for the menu's chain, so it is not looked up in the title, and
        // time counts from the title's start.
        destination.entry_point.clear();
    }
    double time = start;
    if (!destination.entry_point.empty()) {
        const EntryPointEditor entry = pgc.FindEntryPoint(destination.entry_point);
        if (!entry.IsValid()) return {};
        time += entry.GetPGCRelativeTime();
    }
    const TrackEditor video = pgc.GetFirstVideoTrack();
    if (!video.IsValid()) return {};
    return {video.FindSegment(time, 0, 0), time};
}

}  // namespace

void ResolveJumpSource(const ZREditor& root, const CommandArray& commands, double start, std::string& sf_name,
                       std::uint32_t& stream_id, double& stream_time) {
    sf_name.clear();
    const Source source = FindSource(root, commands, start);
    // On this path stream_id and stream_time keep the caller's values; only the empty sf_name
    // tells of the failure.
    if (!source.segment.IsValid()) return;
    const StreamRefEditor stream = source.segment.GetSegmentStreamRef();
    sf_name = stream.GetSFRef();
    stream_id = stream.GetStreamID();
    // For a segment that starts at 10 in the chain and at 4 in its stream, time 12 gives 4 + 12 -
    // 10 = 6.
    stream_time =
        source.segment.GetESRelativeStart() + source.time - source.segment.GetPGCRelativeStartTime();
}

double ResolveJumpSourceEnd(const ZREditor& root, const CommandArray& commands) {
    const Source source = FindSource(root, commands, 0);
    if (!source.segment.IsValid()) return 0.0;
    return source.segment.GetESRelativeStart() + source.segment.GetESRelativePlayTime();
}

namespace MenuCore {

int MenuItemEditor::GetButtonDestination(std::string& pgc, std::string& sub_destination) const {
    const CommandEditor jump = GetFirstJumpCommand(GetHLILayer().GetHLICommandArray());
    // 1 means no jump, with both strings left untouched; 0 means both were assigned.
    if (!jump.IsValid()) return 1;
    const JumpDestination destination = ZevavMacroUtils::GetDestinationPGC(jump);
    pgc = destination.pgc;
    sub_destination = destination.entry_point;
    return 0;
}

}  // namespace MenuCore
