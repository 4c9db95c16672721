#include "platform/ffmpeg/options.h"

#include <algorithm>

extern "C" {
#include <libavutil/opt.h>
}

namespace platform::ffmpeg {

bool SetOptions(void* object, std::initializer_list<IntegerOption> options, int search) {
    return std::ranges::all_of(options, [&](const IntegerOption& option) {
        return av_opt_set_int(object, option.name, option.value, search) >= 0;
    });
}

}  // namespace platform::ffmpeg
