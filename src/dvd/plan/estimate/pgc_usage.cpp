/*
 * Estimates how many sectors one program chain takes, by one of two routes chosen by project type.
 * A Video CD is reckoned from play time and slide counts, in whole segments. For other projects a
 * temporary stream plan is built from the tracks that have segments, and ESPlanBlocks turns it
 * into sectors. The extra for motion menus is added on a Video CD in any case, but elsewhere only
 * when the egg is enabled, together with the raised factor.
 */
#include "dvd/plan/estimate/pgc_usage.h"

#include "core/media/video_cd_sectors.h"
#include "core/util/truncate.h"
#include "dvd/plan/es_plan.h"
#include "dvd/plan/estimate/es_plan_blocks.h"
#include "macros/vcd/slide_counts.h"
#include "model/image/image_script.h"
#include "model/project/root/zr_editor.h"
#include "sessions/pgc_stream_info.h"

namespace {

// What streams grow by on a disc that carries a copy of its project.
constexpr double kEggFactor = 1.005;

// A Video CD plays at a constant rate, and is allotted in units of two seconds.
constexpr double kVCDUnitSeconds = 2;
// Forgives an overrun of less than this many seconds, so that rounding noise in a play time does
// not cost a whole unit. For 4 s, (4 + 1.9999) / 2 truncates to 2 units; for 4.001 s the quotient
// is 3.00045, which gives 3.
constexpr double kVCDUnitTolerance = 0.0001;

std::uint32_t VCDSectors(double seconds) {
    const double units = (seconds + (kVCDUnitSeconds - kVCDUnitTolerance)) / kVCDUnitSeconds;
    return kVCDSegmentSectors * static_cast<std::uint32_t>(TruncateTo<std::int32_t>(units));
}

std::uint32_t VCDUsage(const PGCEditor& pgc) {
    const double play_time = PGCStreamInfo::CalcPGCPlayTime(pgc);
    if (pgc.IsSlideshowPGC()) {
        const std::uint32_t with_audio = VCDMacroUtils::CountSlidesInAudioDuration(pgc);
        // A silent slide takes one whole segment, while those under audio are pooled and rounded
        // up once, by their joint play time.
        const std::uint32_t silent = VCDMacroUtils::CountSlides(pgc) - with_audio;
        return silent * kVCDSegmentSectors + VCDSectors(with_audio * VCDMacroUtils::GetSlidePlayTime(pgc));
    }
    if (pgc.IsMoviePGC()) return kVCDTrackOverheadSectors + VCDSectors(play_time);
    return pgc.IsMotionMenuPGC() ? VCDSectors(play_time) : kVCDSegmentSectors;
}

// Lays the segments end to end.
void AddTrackToESPlan(CESPlan& plan, const TrackEditor& source) {
    CESTrack& track = plan.AddTrack();
    track.trackNumber = 1;
    track.decodeType = static_cast<std::int32_t>(source.GetDecodingStreamType());
    track.format = source.GetSegment(0).GetStreamClassType();

    Ticks offset = 0;
    for (const SegmentEditor& segment : source.GetSegmentArray()) {
        CESSegment& added = track.segments.emplace_back(CESSegment{
            .SFRef = segment.GetSegmentStreamRef().GetSFRef(),
            .StreamID = segment.GetSegmentStreamRef().GetStreamID(),
            .startTime = SecondsToTicks(segment.GetESRelativeStart()),
            .duration = SecondsToTicks(segment.GetPGCRelativePlayTime()),
            .VOBOffset = offset,
        });
        added.SetRefs(source.GetPGC().Name(), source.Name(), segment.Name());
        // Adding up the converted durations, not converting a running sum of seconds, makes each
        // segment begin exactly at the tick where the one before it ends.
        offset += added.duration;
    }
}

std::uint32_t StreamUsage(const ZREditor& project, const PGCEditor& pgc, double factor) {
    CESPlan plan(false, false);
    plan.SetZREditor(project);
    for (const TrackEditor& track : pgc.GetTrackArray()) {
        // AddTrackToESPlan reads segment 0 for the format, so an empty track must not reach it.
        if (track.GetSegmentCount() > 0) AddTrackToESPlan(plan, track);
    }
    return ESPlanBlocks(project, plan, PGCStreamInfo::CalcPGCPlayTime(pgc),
                        {.factor = factor, .use_defaults = pgc.IsMotionMenuPGC()});
}

// Each video segment counts with all that plays before it.
std::uint32_t MotionMenuExtra(const ZREditor& project, const PGCEditor& pgc) {
    if (!pgc.IsMotionMenuPGC() || pgc.IsSlideshowPGC()) return 0;

    std::uint32_t sectors = 0;
    const TrackArray tracks = pgc.GetTrackArray();
    for (const TrackEditor& track : tracks.OfType(ETrackType::Video)) {
        Ticks end = 0;
        for (const SegmentEditor& segment : track.GetSegmentArray()) {
            end += SecondsToTicks(segment.GetPGCRelativePlayTime());
            // Takes the running end, not the segment's own length: segments of 10 s and 20 s are
            // passed as 10 s and 30 s. The sum starts anew for each video track.
            sectors += MotionMenuExtraBlocks(project, end);
        }
    }
    return sectors;
}

}  // namespace

std::uint32_t DiscUsageForPGC(const PGCEditor& pgc) {
    const ZREditor project = pgc.GetZREditor();
    if (project.GetProjectType() == eProjectType::VCD) return VCDUsage(pgc) + MotionMenuExtra(project, pgc);
    if (!Image::IsEggEnabled(project)) return StreamUsage(project, pgc, 1.0);
    return StreamUsage(project, pgc, kEggFactor) + MotionMenuExtra(project, pgc);
}
