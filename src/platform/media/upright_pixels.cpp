#include "platform/media/upright_pixels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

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
    const std::uint8_t* const from = stored.bgra.data();
    std::uint8_t* const to = upright.bgra.data();
    // A square of pixels at a time, so that when a turn makes the stored columns rows, the stored rows that
    // a square reads stay in the cache while it is written: a camera's photo spans more rows than it holds.
    constexpr std::int32_t kSquare = 64;
    for (std::int32_t top = 0; top < upright.height; top += kSquare) {
        for (std::int32_t left = 0; left < upright.width; left += kSquare) {
            const std::int32_t bottom = std::min(top + kSquare, upright.height);
            const std::int32_t right = std::min(left + kSquare, upright.width);
            for (std::int32_t y = top; y < bottom; ++y) {
                for (std::int32_t x = left; x < right; ++x) {
                    std::int32_t from_x = turn.swap ? y : x;
                    std::int32_t from_y = turn.swap ? x : y;
                    if (turn.mirror_x) from_x = stored.width - 1 - from_x;
                    if (turn.mirror_y) from_y = stored.height - 1 - from_y;
                    const std::size_t source =
                        std::size_t(from_y) * std::size_t(stored.width) + std::size_t(from_x);
                    const std::size_t target = std::size_t(y) * std::size_t(upright.width) + std::size_t(x);
                    std::memcpy(to + target * kPixelBytes, from + source * kPixelBytes, kPixelBytes);
                }
            }
        }
    }
    return upright;
}

}  // namespace platform::media::still
