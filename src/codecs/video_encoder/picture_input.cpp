/*
 * Turns a pixmap into the three planes that the encoder codes. Pixels are read row by row and
 * converted to YCbCr at full resolution, with the last column and row repeated to fill the planes.
 * Luma then stays as it is, while the two chroma planes are filtered down to half the width and
 * then half the height. The syntax chooses the horizontal filter; the vertical one is the same for
 * both.
 */
#include "codecs/video_encoder/picture_input.h"

#include <algorithm>
#include <numeric>

#include "pixmap/pixel_rows.h"
#include "pixmap/pixmap.h"

namespace MpegVideo {
namespace {

constexpr char kNoMemoryForFrame[] = "dog_malloc failed\n";
constexpr char kNoMemoryForWork[] = "malloc failed";

/// Twelve weights that add up to 512, for the samples from 5 before an even position to 6 after it.
using Filter = std::array<int, 12>;
// The weight at index 5 falls on the even position itself. `kCoSited` is symmetric about that
// weight, `kBetweenSamples` about the gap between it and the next sample.
constexpr int kSamplesBefore = 5;
constexpr int kFilterShift = 9;
constexpr Filter kCoSited = {22, 0, -52, 0, 159, 254, 159, 0, -52, 0, 22, 0};
constexpr Filter kBetweenSamples = {5, 11, -21, -37, 70, 228, 228, 70, -37, -21, 11, 5};
// The assertion covers `kCoSited`; `kBetweenSamples` has two mirrored halves of 256, so a change
// to it has to keep that sum by hand.
static_assert(std::accumulate(kCoSited.begin(), kCoSited.end(), 0) == 1 << kFilterShift,
              "greys would be tinted");

/// ITU-R BT.601. The weights are in thousandths, which keeps the luma of a grey exact.
std::array<std::uint8_t, kComponentCount> ToYCbCr(PixelColor color) {
    // These scales bring the colour differences to ±127.5, so the results below stay within 16 to
    // 240 and need no clipping. Pure blue has a luma of 29.07, hence a difference of 127.5 and a
    // Cb of 240.
    constexpr double kBlueScale = 0.5 / (1 - 0.114);
    constexpr double kRedScale = 0.5 / (1 - 0.299);
    const double y = (299 * color.red + 587 * color.green + 114 * color.blue) / 1000.0;
    const double u = kBlueScale * (color.blue - y);
    const double v = kRedScale * (color.red - y);
    return {static_cast<std::uint8_t>(219.0 / 256 * y + 16.5),
            static_cast<std::uint8_t>(224.0 / 256 * u + 128.5),
            static_cast<std::uint8_t>(224.0 / 256 * v + 128.5)};
}

FrameStore ReadFullResolution(const PIPixmap& picture, const EncoderParameters& parameters) {
    FrameGeometry geometry = parameters.Geometry();
    // Chroma starts at full size, so that one loop can fill the three planes and the filters see
    // every sample.
    geometry.chroma_format = ChromaFormat::Yuv444;
    FrameStore planes = MakeFrameStore(geometry, kNoMemoryForFrame);

    const PixLock lock(picture);
    std::vector<PixelColor> line(parameters.width);
    for (int y = 0; y < planes[kLuma].Height(); ++y) {
        // Past the stated height nothing is read, and `line` still holds the last row, which is
        // thus repeated downwards.
        if (y < parameters.height) ReadPixelRow(picture, y, 0, line);
        for (int x = 0; x < planes[kLuma].Width(); ++x) {
            const auto sample = ToYCbCr(line[std::min(x, parameters.width - 1)]);
            for (int c = 0; c < kComponentCount; ++c) planes[c].Row(y)[x] = sample[c];
        }
    }
    return planes;
}

/// The filtered value at `position` of a line of `length` samples that lie `step` bytes apart.
std::uint8_t Filtered(const Filter& filter, const std::uint8_t* line, std::ptrdiff_t step, int length,
                      int position) {
    // Half of 512, so that the shift rounds to nearest.
    int sum = 1 << (kFilterShift - 1);
    int tap = position - kSamplesBefore;
    // Taps beyond either end take the end sample. At position 0 the taps run from -5 to 6, and the
    // first five read sample 0.
    for (const int weight : filter) sum += weight * line[std::clamp(tap++, 0, length - 1) * step];
    // The negative weights can carry the sum below 0 or above 255 beside a sharp edge.
    return ClipToSample(sum >> kFilterShift);
}

Plane HalveWidth(const Plane& wide, const Filter& filter) {
    Plane half(wide.Width() / 2, wide.Height(), 0, kNoMemoryForWork);
    for (int y = 0; y < half.Height(); ++y) {
        for (int x = 0; x < half.Width(); ++x)
            half.Row(y)[x] = Filtered(filter, wide.Row(y), 1, wide.Width(), 2 * x);
    }
    return half;
}

Plane HalveHeight(const Plane& tall) {
    Plane half(tall.Width(), tall.Height() / 2, 0, kNoMemoryForFrame);
    for (int y = 0; y < half.Height(); ++y) {
        // A column is filtered as a line whose step is the plane's width, which relies on rows
        // that follow each other without gaps.
        for (int x = 0; x < half.Width(); ++x)
            half.Row(y)[x] = Filtered(kBetweenSamples, tall.Row(0) + x, tall.Width(), tall.Height(), 2 * y);
    }
    return half;
}

}  // namespace

FrameStore ReadPicture(const PIPixmap& picture, const EncoderParameters& parameters) {
    // MPEG-2 places 4:2:0 chroma on the even luma columns, MPEG-1 midway between two columns.
    // Vertically both place it between rows.
    const Filter& across = parameters.syntax == Syntax::Mpeg2 ? kCoSited : kBetweenSamples;
    FrameStore planes = ReadFullResolution(picture, parameters);
    for (const Component chroma : {kCb, kCr})
        planes[chroma] = HalveHeight(HalveWidth(planes[chroma], across));
    return planes;
}

}  // namespace MpegVideo
