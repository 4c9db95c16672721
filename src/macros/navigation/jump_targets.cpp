/*
 * Follows the first jump of a command list to the video it leads to. The destination gives a
 * program chain, its first video track gives a segment, and the segment turns a time in the chain
 * into one in the stream. A jump that leads nowhere passes through as an invalid editor, which
 * callers receive as an empty optional or 0.
 */
#include "macros/navigation/jump_targets.h"

#include "model/project/navigation/jump_commands.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "schema/deduva/stream_ref.h"

namespace Deduva {
namespace {

struct Landing {
    SegmentEditor segment;  ///< Of video; invalid when the jump finds none.
    double time = 0;        ///< Within the program chain.
};

TrackEditor FindVideoTrack(const ZREditor& root, const JumpDestination& destination) {
    const PGCEditor pgc = FindDestinationPGC(root, destination);
    return pgc.IsValid() ? pgc.GetFirstVideoTrack() : TrackEditor();
}

Landing FindLanding(const ZREditor& root, const JumpDestination& destination, double time) {
    const TrackEditor video = FindVideoTrack(root, destination);
    if (!video.IsValid()) return {};

    // Time 0 means that the jump decides, so its entry point supplies the time; any other time
    // overrides the entry point. An entry point that the chain lacks gives no landing.
    if (time == 0 && !destination.entry_point.empty()) {
        const EntryPointEditor entry_point = video.GetPGC().GetEntryPoint(destination.entry_point);
        if (!entry_point.IsValid()) return {};
        time = entry_point.GetPGCRelativeTime();
    }
    return {video.FindSegment(time, 0, 0), time};
}

}  // namespace

std::optional<StreamPosition> GetJumpTargetStream(const ZREditor& root, const CommandArray& commands,
                                                  double time) {
    const auto [segment, pgc_time] = FindLanding(root, GetFirstJumpDestination(commands), time);
    if (!segment.IsValid()) return std::nullopt;

    const StreamRefEditor played = segment.GetSegmentStreamRef();
    // A segment that starts at 10 s in the chain and at 3 s in its stream, met at 12 s, gives 3 +
    // 12 - 10 = 5 s.
    return StreamPosition{played.GetSFRef(), played.GetStreamID(),
                          segment.GetESRelativeStart() + pgc_time - segment.GetPGCRelativeStartTime()};
}

double GetJumpTargetEndTime(const ZREditor& root, const CommandArray& commands) {
    const JumpDestination destination = GetFirstJumpDestination(commands);
    const TrackEditor video = FindVideoTrack(root, destination);
    const bool is_slideshow = video.IsValid() && video.GetPGC().IsSlideshowPGC();
    // A slideshow ignores the entry point of the jump, since its last segment is wanted wherever
    // playing starts.
    const SegmentEditor segment =
        is_slideshow ? video.GetLastSegment() : FindLanding(root, destination, 0).segment;
    return segment.IsValid() ? segment.GetPGCRelativePlayTime() + segment.GetESRelativeStart() : 0;
}

ButtonActionArray FindSegmentButtonActions(const ZREditor& root, const std::string& pgc_name,
                                           const std::string& track_name, const std::string& segment_name) {
    return root.GetPGC(pgc_name).GetTrack(track_name).GetSegment(segment_name).GetButtonActions();
}

}  // namespace Deduva
