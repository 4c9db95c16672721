#include "macros/vcd/slide_counts.h"

#include "core/editors/editor_algorithms.h"
#include "project/pgc/pgc_editor.h"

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

}  // namespace VCDMacroUtils
