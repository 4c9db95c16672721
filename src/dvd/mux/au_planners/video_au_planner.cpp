/*
 * Lists the pictures of a video track with their times rounded to whole fields and their coding
 * described for the multiplexer. Decoding times need the complete list, so they are computed in
 * Finish, after the last picture. Relaxed compliance lifts the limit on picture size and is also
 * passed on to the description. Sequence ends are noted in the segments on the way.
 */
#include "core/errors/access_unit_messages.h"
#include "core/errors/qk_x.h"
#include "dvd/mux/access_units/picture_description.h"
#include "dvd/mux/access_units/video_au_list.h"
#include "dvd/mux/au_planners/au_list_planner.h"
#include "dvd/mux/au_planners/track_planners.h"
#include "dvd/mux/packs/stream_format.h"
#include "dvd/plan/vobs_node.h"
#include "sessions/estreams/au_info.h"
#include "sessions/stream_params.h"

namespace {

constexpr std::uint32_t kPicturesPerReport = 20;

// A frame picture holds both fields and goes by its flag, while a field picture is itself the
// field that comes first.
bool StartsWithTopField(const AUInfo& picture) {
    return picture.picStruct == ePictureStruct::Frame ? picture.topFieldFirst
                                                      : picture.picStruct == ePictureStruct::TopField;
}

class VideoAUPlanner final : public AUListPlanner {
public:
    VideoAUPlanner(CTrackESAccessor accessor, Ticks field_period, CVNode& vob)
        : AUListPlanner(std::move(accessor), vob, "video"),
          relaxed_(vob.GetVOBS().GetAssetCompliance() == AssetComplianceLevel::Relaxed),
          list_(Register(std::make_unique<VideoAUList>(field_period), 0)) {
        list_.SetProgressiveSequence(accessor_.GetVideoParams().progressive_sequence);

        const TrackAU& first = *accessor_.CurrentAU();
        first_pts_ = first.pts;
        // In a progressive sequence the flag for the top field only counts repeated frames.
        list_.SetFirstFieldTop(list_.IsProgressiveSequence() || StartsWithTopField(PictureOf(first)));
    }

private:
    static const AUInfo& PictureOf(const TrackAU& unit) {
        if (!unit.picture) QK_X::Throw(msg::kNoVideoParams);
        return *unit.picture;
    }

    void PlanUnit(const TrackAU& unit) override {
        const AUInfo& picture = PictureOf(unit);
        record_.size = unit.size;
        // The start and the distance from it are rounded apart, so spacing does not depend on
        // where the track starts. With fields of 1500, a first PTS of 700 and a unit at 2300, this
        // gives 0 + 1500, where rounding 2300 directly would give 3000.
        record_.pts = ToFields(first_pts_) + ToFields(unit.pts - first_pts_);
        record_.duration = ToFields(unit.duration);
        DescribePicture(picture, record_.picture, relaxed_);

        // The record already holds this picture's time, so the error is placed at it.
        if (!relaxed_ && record_.size > kVideoBufferSize) QK_X::Throw(msg::kPictureTooLarge);
        list_.AddAU(record_);
        // The end is the offset just past the unit: 1200 for a unit of 200 bytes at 1000. The
        // accessor steps on after PlanUnit returns, so the segment is still the unit's own.
        if (picture.secondMarker) accessor_.GetSegment().sequenceEnds.push_back(unit.offset + unit.size);
    }

    void Finish() override { list_.ComputeDTS(vob_.GetPlayTime()); }
    Ticks GetTime() const override { return record_.pts; }

    Ticks ToFields(Ticks time) const { return RoundToNearestMultiple(time, list_.GetFieldPeriod()); }

    const bool relaxed_;
    VideoAUList& list_;
    Ticks first_pts_ = 0;
    VideoAURecord record_;
};

}  // namespace

void RunVideoAUPlanner(CTrackESAccessor accessor, Ticks field_period, CVNode& vob, const Tickler& progress) {
    VideoAUPlanner(std::move(accessor), field_period, vob).Run(kPicturesPerReport, progress);
}
