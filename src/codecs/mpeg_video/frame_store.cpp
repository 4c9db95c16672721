/*
 * Allocates the planes of a frame and makes smaller copies of them by averaging. `FrameGeometry`
 * rounds the picture up to whole macroblocks, `MakeFrameStore` turns that into one plane per
 * component, and `ShrunkFrame` derives a reduced store from an existing one. Each plane owns its
 * samples, and a lack of memory for them surfaces as a `simple_exception` with the caller's text.
 */
#include "codecs/mpeg_video/frame_store.h"

#include <new>
#include <numeric>

#include "codecs/simple_exception.h"
#include "core/util/arithmetic.h"
#include "core/util/color_conversion.h"

namespace MpegVideo {

Plane::Plane(int width, int height, std::uint8_t fill, const char* out_of_memory)
    : width_(width), height_(height) {
    try {
        // Widening before the product keeps it from overflowing an `int`.
        samples_.assign(static_cast<std::size_t>(width) * height, fill);
    } catch (const std::bad_alloc&) {
        throw simple_exception(out_of_memory);
    }
}

// Each field of an interlaced frame has to be a whole number of macroblocks high.
FrameGeometry::FrameGeometry(int width, int height, bool progressive, ChromaFormat chroma)
    : macroblocks_across(DivideRoundingUp(width, kMacroblockSize)),
      macroblocks_down(RoundUpToMultiple(DivideRoundingUp(height, kMacroblockSize), progressive ? 1 : 2)),
      chroma_format(chroma) {}

FrameStore MakeFrameStore(const FrameGeometry& geometry, const char* out_of_memory, int reduction) {
    using ColorConversion::kNeutralChroma;
    constexpr std::array<std::uint8_t, kComponentCount> kBlack = {ColorConversion::kBlackLuma, kNeutralChroma,
                                                                  kNeutralChroma};
    FrameStore store;
    for (int c = 0; c < kComponentCount; ++c) {
        // The shift applies to the whole product: 45 macroblocks of 16 samples make 720, and a
        // reduction of 3 leaves 90.
        store[c] = Plane(geometry.macroblocks_across * geometry.MacroblockWidth(c) >> reduction,
                         geometry.macroblocks_down * geometry.MacroblockHeight(c) >> reduction, kBlack[c],
                         out_of_memory);
    }
    return store;
}

FrameStore ShrunkFrame(const FrameStore& frame, int reduction, const char* out_of_memory) {
    const int side = 1 << reduction;
    FrameStore shrunk;
    for (int c = 0; c < kComponentCount; ++c) {
        const Plane& plane = frame[c];
        shrunk[c] = Plane(plane.Width() >> reduction, plane.Height() >> reduction, 0, out_of_memory);
        for (int y = 0; y < shrunk[c].Height(); ++y) {
            std::uint8_t* line = shrunk[c].Row(y);
            for (int x = 0; x < shrunk[c].Width(); ++x) {
                int sum = 0;
                for (int dy = 0; dy < side; ++dy) {
                    const std::uint8_t* samples = plane.Row(y * side + dy) + x * side;
                    sum = std::accumulate(samples, samples + side, sum);
                }
                // Adding half the number of samples rounds to the nearest, halves upward: at a
                // reduction of 1, a sum of 42 gives (42 + 2) >> 2 = 11. At 0 nothing is added or
                // shifted, which leaves a plain copy.
                line[x] = static_cast<std::uint8_t>((sum + side * side / 2) >> 2 * reduction);
            }
        }
    }
    return shrunk;
}

}  // namespace MpegVideo
