/*
 * Turns subpicture and highlight tracks into lists timed by the video. Both take their origin from
 * the video list, so the video must be planned first. Subpictures are snapped to whole frames and
 * must not overlap, while highlights are gathered with the times they came with and then passed on
 * to be merged with the VOBUs.
 */
#include "core/errors/access_unit_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/tickler.h"
#include "dvd/mux/access_units/au_iterator.h"
#include "dvd/mux/access_units/pci_au_list.h"
#include "dvd/mux/access_units/spu_au_list.h"
#include "dvd/mux/access_units/video_au_list.h"
#include "dvd/mux/au_planners/au_list_planner.h"
#include "dvd/mux/au_planners/track_planners.h"
#include "dvd/mux/time/frame_span.h"

namespace {

constexpr std::uint32_t kUnitsPerReport = 20;

// Subpictures and highlights come and go with top fields. This is the time of one, if the VOB has video.
std::optional<Ticks> VideoOrigin(const CVNode& vob) {
    const VideoAUList* video = vob.GetAULists().FindVideo();
    if (!video || video->GetCount() == 0) return std::nullopt;
    // When a bottom field leads, the origin is one field earlier: a first DTS of 4500 with a field
    // period of 1500 gives 3000. Frames counted from there start on top fields.
    return video->Begin().GetDTS() - (video->IsFirstFieldTop() ? 0 : video->GetFieldPeriod());
}

class SPUAUPlanner final : public AUListPlanner {
public:
    SPUAUPlanner(CTrackESAccessor accessor, Ticks field_period, CVNode& vob)
        : AUListPlanner(std::move(accessor), vob, "SPU"),
          origin_(VideoOrigin(vob)),
          frame_period_(2 * field_period),
          list_(Register(std::make_unique<SPUAUList>(field_period), accessor_.GetStreamNumber())) {}

private:
    void PlanUnit(const TrackAU& unit) override {
        // Thrown here, the error passes through PlanNext and gets a time, which an error from the
        // constructor would not.
        if (!origin_) QK_X::Throw(msg::kVideoRequiredInPGC);
        const FrameSpan frames = SnapToFrames(unit.pts, unit.duration, *origin_, frame_period_);
        // The snapped times are compared, and touching is allowed: after a subpicture from 0 to
        // 6000, one at 6000 passes and one at 3000 fails. As last_ has not moved yet, the error is
        // placed at the start of the earlier subpicture.
        if (frames.start < last_.start + last_.duration) QK_X::Throw(msg::kSubpictureOverlap);

        last_ = frames;
        list_.AddAU({unit.size, frames.start, frames.duration});
    }

    Ticks GetTime() const override { return last_.start; }
    std::int32_t ErrorCodeFor(CTrackESAccessor::Result) const override { return msg::kInconsistency; }

    const std::optional<Ticks> origin_;
    const Ticks frame_period_;
    SPUAUList& list_;
    FrameSpan last_;
};

// Highlights have no list of their own: they are collected, to be merged with the VOBUs.
class HighlightCollector final : public AUListPlanner {
public:
    HighlightCollector(CTrackESAccessor accessor, CVNode& vob)
        : AUListPlanner(std::move(accessor), vob, "HLI") {}

    // Callable only on an expiring planner, since it gives its records away. Nothing is reported
    // to the caller's progress here.
    std::vector<HLIRecord> Collect() && {
        Run(kUnitsPerReport, Tickler());
        return std::move(highlights_);
    }

private:
    void PlanUnit(const TrackAU& unit) override { highlights_.push_back({unit.pts, unit.duration}); }
    Ticks GetTime() const override { return highlights_.empty() ? 0 : highlights_.back().start; }

    std::vector<HLIRecord> highlights_;
};

}  // namespace

void RunSPUAUPlanner(CTrackESAccessor accessor, Ticks field_period, CVNode& vob, const Tickler& progress) {
    SPUAUPlanner(std::move(accessor), field_period, vob).Run(kUnitsPerReport, progress);
}

void BuildHLIList(CTrackESAccessor accessor, Ticks field_period, CVNode& vob, const Tickler& progress) {
    // Taken before the accessor is moved away, as the finished list must still be tied to its
    // track.
    CESTrack& track = accessor.GetTrack();
    std::vector<HLIRecord> highlights = HighlightCollector(std::move(accessor), vob).Collect();
    // Without video the origin falls back to 0, whereas a subpicture would be refused.
    BuildHLIList(vob, field_period, VideoOrigin(vob).value_or(0), std::move(highlights)).SetESTrack(&track);
    progress.Tickle(1.0);
}
