#include "platform/media/upright_pixels.h"

#include <algorithm>
#include <cstddef>

namespace platform::media::still {
namespace {

// How each orientation maps the upright picture's (x, y) onto the stored one: first the axes swapped, for a
// picture stored on its side, then either stored axis counted from its far end.
struct Turn {
    bool swap;
    bool mirror_x;
    bool mirror_y;
};
constexpr Turn kTurns[] = {
    {false, false, false}, {false, true, false}, {false, true, true}, {false, false, true},
    {true, false, false},  {true, false, true},  {true, true, true},  {true, true, false},
};
}  // namespace

StillPixels Upright(const StillPixels& stored, Orientation orientation) {
    const Turn turn = kTurns[std::int32_t(orientation) - 1];
    StillPixels upright;
    upright.width = turn.swap ? stored.height : stored.width;
    upright.height = turn.swap ? stored.width : stored.height;
    upright.bgra.resize(stored.bgra.size());
    constexpr std::size_t kPixelBytes = 4;
    for (std::int32_t y = 0; y < upright.height; ++y) {
        for (std::int32_t x = 0; x < upright.width; ++x) {
            std::int32_t from_x = turn.swap ? y : x;
            std::int32_t from_y = turn.swap ? x : y;
            if (turn.mirror_x) from_x = stored.width - 1 - from_x;
            if (turn.mirror_y) from_y = stored.height - 1 - from_y;
            const std::size_t from = (std::size_t(from_y) * std::size_t(stored.width) + std::size_t(from_x));
            const std::size_t to = (std::size_t(y) * std::size_t(upright.width) + std::size_t(x));
            std::copy_n(stored.bgra.begin() + std::ptrdiff_t(from * kPixelBytes), kPixelBytes,
                        upright.bgra.begin() + std::ptrdiff_t(to * kPixelBytes));
        }
    }
    return upright;
}

}  // namespace platform::media::still
