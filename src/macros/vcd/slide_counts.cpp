#include "macros/vcd/slide_counts.h"

#include "core/editors/editor_algorithms.h"
#include "model/project/pgc/pgc_content.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/svcd/svcd_editor.h"
#include "model/project/tracks/slide_editor.h"

namespace VCDMacroUtils {

std::uint32_t CountSlides(const PGCEditor& pgc) {
    const TrackEditor slides = pgc.GetFirstVideoTrack();
    return pgc.IsSlideshowPGC() && slides.IsValid() ? slides.GetSegmentCount() : 0;
}

std::uint32_t CountSlidesInAudioDuration(const PGCEditor& pgc) {
    if (CountSlides(pgc) == 0 || !pgc.HasAudio()) return 0;

    const double audio_end = pgc.GetFirstAudioTrack().GetLastSegment().GetPGCRelativeEndTime();
    if (audio_end <= 0) return 0;
    return FirstIndexIf(pgc.GetFirstVideoTrack().GetSegmentArray(), [&](const SegmentEditor& slide) {
        return slide.GetPGCRelativeStartTime() > audio_end;
    });
}

double GetSlidePlayTime(const PGCEditor& pgc) {
    const std::uint32_t slides = CountSlides(pgc);
    return slides == 0 ? 0.0 : pgc.GetUserPlayTime() / slides;
}

bool GetSlideshowStillTime(const PGCEditor& pgc, std::uint32_t& seconds) {
    seconds = 0;
    const TrackEditor video = pgc.GetFirstVideoTrack();
    if (pgc.GetTrackCount() == 0 || !video.IsValid() || video.GetSegmentCount() == 0) return false;
    if (!pgc.IsSlideshowPGC() || HasAudioSegments(pgc)) return false;

    const double held = video.GetSegment(0).GetSlide().GetLastSlide().GetDuration();
    constexpr std::uint32_t kUntilTheViewerActs = 255;
    seconds = held >= 1.0 && held < 60.0 ? static_cast<std::uint32_t>(held) : kUntilTheViewerActs;
    return true;
}

}  // namespace VCDMacroUtils

bool IsVCDComplianceRequested(const ZREditor& project) { return project.GetSVCD().GetVCDCompliance(); }
