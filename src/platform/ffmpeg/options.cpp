/*
 * Applies integer options and colour ranges to library objects, turning FFmpeg's negative results
 * into false.
 */
#include "platform/ffmpeg/options.h"

#include <algorithm>

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace platform::ffmpeg {

bool SetOptions(void* object, std::initializer_list<IntegerOption> options, int search) {
    // Stops at the first refusal, leaving earlier options set; an empty list succeeds.
    return std::ranges::all_of(options, [&](const IntegerOption& option) {
        return av_opt_set_int(object, option.name, option.value, search) >= 0;
    });
}

bool SetColourRanges(SwsContext* scaler, const int* matrix, bool from_full, bool to_full) {
    // Contrast and saturation are 16.16 fixed point: 1 << 16, or 65536, means 1.0.
    constexpr int kNeutralBrightness = 0, kUnitContrast = 1 << 16, kUnitSaturation = 1 << 16;
    return sws_setColorspaceDetails(scaler, matrix, from_full ? 1 : 0, matrix, to_full ? 1 : 0,
                                    kNeutralBrightness, kUnitContrast, kUnitSaturation) >= 0;
}

}  // namespace platform::ffmpeg
