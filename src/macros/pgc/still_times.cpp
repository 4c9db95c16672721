/*
 * Works out whether and how long a program chain holds its last picture, and changes that hold.
 * The queries build on one another: the start of the still is subtracted from a timed end to give
 * the duration, and compared with it to give the flavor. For a movie the timed end is the user
 * play time and for a menu the end of its subpictures, and the setters write to those same places.
 * An infinite still lives apart from both, on an entry point.
 */
#include "macros/pgc/still_times.h"

#include <algorithm>

#include "core/media/video_timing.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/zr_overview_editor.h"

namespace ZevavMacroUtils {
namespace {

/// When a timed still would end.
double TimedStillEnd(const PGCEditor& pgc) {
    if (pgc.IsMoviePGC()) return pgc.GetUserPlayTime();
    return pgc.IsMenuPGC() ? pgc.GetEndOfSPUPresentation() : 0;
}

EntryPointEditor LastEntryPoint(const PGCEditor& pgc) {
    return pgc.GetLastEntryPointInRange(0, pgc.GetEndOfPresentation());
}

}  // namespace

double GetMinVideoDuration(const ZREditor& root) {
    return MinimumVideoDuration(root.GetZROverview().GetIsNTSC());
}
double GetMinVideoDuration(const PGCEditor& pgc) { return GetMinVideoDuration(pgc.GetZREditor()); }

double GetStillVideoDuration(const ZREditor& root) {
    return VideoFrameDuration(root.GetZROverview().GetIsNTSC());
}
double GetStillVideoDuration(const PGCEditor& pgc) { return GetStillVideoDuration(pgc.GetZREditor()); }

double GetStillStart(const PGCEditor& pgc) {
    return std::max(pgc.GetEndOfVideoPresentation(), pgc.GetEndOfAudioPresentation());
}

// With video and audio over at 12 s and a timed end of 15 s this gives 3. Without a timed end the
// difference is negative, and becomes 0.
double GetTimedStillDuration(const PGCEditor& pgc) {
    return std::max(TimedStillEnd(pgc) - GetStillStart(pgc), 0.0);
}

// A timed still wins over an infinite one when the chain has both. The start is raised to the
// shortest video because `FixSPUandHLI` stretches segments to that length, which would otherwise
// look like a timed still after a video of one frame.
ZevavZR::eStillTimeFlavor GetStillTimeFlavor(const PGCEditor& pgc) {
    using enum ZevavZR::eStillTimeFlavor;
    // A subpicture that was made to end with the video may overshoot it by a rounding error.
    const double start = std::max(GetStillStart(pgc), GetMinVideoDuration(pgc));
    if (TimedStillEnd(pgc) > start + kTimeTolerance) return Timed;
    return LastEntryPoint(pgc).GetStillTime() == EntryPointEditor::kInfiniteStill ? Infinite : None;
}

void MakeInfiniteStill(const PGCEditor& pgc) {
    const double video_end = pgc.GetFirstVideoTrack().GetLastSegment().GetPGCRelativeEndTime();
    pgc.GetLastEntryPointInRange(0, video_end).SetStillTime(EntryPointEditor::kInfiniteStill);
}

void MakeTimedStill(const PGCEditor& pgc, double seconds) {
    if (pgc.IsMoviePGC()) {
        pgc.SetUserPlayTime(std::max(pgc.GetEndOfPresentation() + seconds, GetMinVideoDuration(pgc)));
    } else if (pgc.IsMenuPGC()) {
        FixSPUandHLI(pgc, GetStillStart(pgc) + seconds);
    }
}

void RemoveStillTime(const PGCEditor& pgc) {
    pgc.SetUserPlayTime(0);
    FixSPUandHLI(pgc, GetStillStart(pgc));
    LastEntryPoint(pgc).SetStillTime(0);
}

void FixSPUandHLI(const PGCEditor& pgc, double end_time) {
    const double shortest = GetMinVideoDuration(pgc);
    for (const ETrackType type : {ETrackType::Subpicture, ETrackType::Highlight}) {
        for (const TrackEditor& track : pgc.GetTrackArray().OfType(type)) {
            const SegmentEditor last = track.GetLastSegment();
            if (!last.IsValid() || last.GetPGCRelativeEndTime() == end_time) continue;
            // Only the last segment changes. For an end at 10 s, one that starts at 4 s gets 6 s;
            // one that starts at 12 s would get -2 s, so it gets the shortest length and ends
            // later than asked.
            last.SetPGCRelativePlayTime(std::max(end_time - last.GetPGCRelativeStartTime(), shortest));
        }
    }
}

}  // namespace ZevavMacroUtils
