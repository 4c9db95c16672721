/*
 * Converts planes of luma and chroma samples to RGB rows. `WriteFrame` and `WriteThumbnail` share
 * `ConvertLine` but hand it different colour functions, so the same samples can give slightly
 * different colours in the two. A frame is written row by row as it is converted. A thumbnail is
 * gathered first, because its rows may have to be reversed and the lines of a missing field filled
 * in before they are written.
 */
#include "codecs/video_decoder/rgb_output.h"

#include <span>

#include "core/util/arithmetic.h"
#include "core/util/color_conversion.h"
#include "pixmap/pixel_rows.h"
#include "pixmap/pixmap.h"

namespace MpegVideo {
namespace {

using ColorConversion::kBlackLuma;
using ColorConversion::kNeutralChroma;
using Line = std::vector<PixelColor>;

/// What each value of a sample adds to a channel.
using Terms = std::array<std::int16_t, 256>;

// Entries below black stay 0 and those above 235 are 255, whatever the slope would give. Between
// them the cast drops the fraction.
constexpr Terms kLumaTerms = [] {
    constexpr int kWhiteLuma = 235;
    Terms terms{};
    for (int v = kBlackLuma; v < std::ssize(terms); ++v)
        terms[v] = static_cast<std::int16_t>(v > kWhiteLuma ? 255 : 1.164 * (v - kBlackLuma));
    return terms;
}();

// The excursion is held to 112 either way, so a weight of 1.596 adds at most 178. The cast rounds
// toward zero, which keeps both signs symmetric.
constexpr Terms ChromaTerms(double weight) {
    constexpr int kWidestExcursion = 112;
    Terms terms{};
    for (int v = 0; v < std::ssize(terms); ++v)
        terms[v] = static_cast<std::int16_t>(
            weight * std::clamp(v - kNeutralChroma, -kWidestExcursion, kWidestExcursion));
    return terms;
}

// Each term is cut to a whole number before the sum, so merging the tables or using one
// floating-point formula would change some results. The sums can leave the range of a byte and
// need the clipping.
PixelColor FrameColor(std::uint8_t y, std::uint8_t cb, std::uint8_t cr) {
    static constexpr Terms kRedFromCr = ChromaTerms(1.596);
    static constexpr Terms kGreenFromCr = ChromaTerms(0.813);
    static constexpr Terms kGreenFromCb = ChromaTerms(0.392);
    static constexpr Terms kBlueFromCb = ChromaTerms(2.017);
    const int luma = kLumaTerms[y];
    return {ClipToSample(luma + kRedFromCr[cr]), ClipToSample(luma - kGreenFromCb[cb] - kGreenFromCr[cr]),
            ClipToSample(luma + kBlueFromCb[cb]), 0};
}

PixelColor ThumbnailColor(std::uint8_t y, std::uint8_t cb, std::uint8_t cr) {
    return {ColorConversion::RedFromSamples(y, cr), ColorConversion::GreenFromSamples(y, cb, cr),
            ColorConversion::BlueFromSamples(y, cb)};
}

/// Chroma samples are repeated, not interpolated.
template <auto kColorOf>
Line ConvertLine(const FrameStore& planes, const FrameGeometry& geometry, int y, int width) {
    const std::uint8_t* luma = planes[kLuma].Row(y);
    const std::uint8_t* cb = planes[kCb].Row(y >> geometry.ShiftDown(kCb));
    const std::uint8_t* cr = planes[kCr].Row(y >> geometry.ShiftDown(kCr));
    const int shift = geometry.ShiftAcross(kCb);

    Line line(width);
    // With a shift of 1, pixels 6 and 7 share chroma sample 3.
    for (int x = 0; x < width; ++x) line[x] = kColorOf(luma[x], cb[x >> shift], cr[x >> shift]);
    return line;
}

// Each channel is a weighted mean of six pixels: a quarter for each of the two in the same column,
// an eighth for each of the four beside them. At the ends, the column itself stands in for the
// missing neighbour.
Line LineBetween(const Line& upper, const Line& lower) {
    Line line(upper.size());
    for (std::size_t x = 0; x < line.size(); ++x) {
        const std::size_t left = x > 0 ? x - 1 : x;
        const std::size_t right = std::min(x + 1, line.size() - 1);
        for (const auto channel : {&PixelColor::red, &PixelColor::green, &PixelColor::blue}) {
            const auto both = [&](std::size_t column) {
                return upper[column].*channel + lower[column].*channel;
            };
            // Both divisions drop their remainder, so six samples of 255 give 127 + 127 = 254.
            line[x].*channel = static_cast<std::uint8_t>((both(left) + both(right)) / 8 + both(x) / 4);
        }
    }
    return line;
}

std::vector<Line> WithMissingField(const std::vector<Line>& field) {
    std::vector<Line> frame;
    for (std::size_t i = 0; i < field.size(); ++i) {
        frame.push_back(field[i]);
        // The last line has none after it and is repeated, so three lines still make six.
        frame.push_back(i + 1 < field.size() ? LineBetween(field[i], field[i + 1]) : field[i]);
    }
    return frame;
}

}  // namespace

void WriteFrame(const FrameStore& frame, const SequenceHeader& sequence, PIPixmap& pixmap, int reduction) {
    const PixLock lock(pixmap);
    if (!pixmap.TopRowFirst()) pixmap.FlipTopRowFirstFlag();

    // A width of 350 at a reduction of 2 gives 88 pixels, the last from a partly covered group.
    const int width = std::min(DivideRoundingUp(sequence.width, 1 << reduction), pixmap.GetWidth());
    const int height = std::min(DivideRoundingUp(sequence.height, 1 << reduction), pixmap.GetHeight());
    for (int y = 0; y < height; ++y)
        WritePixelRow(pixmap, y, 0, ConvertLine<FrameColor>(frame, sequence.Geometry(), y, width));
}

std::int32_t WriteThumbnail(const FrameStore& block_means, const Headers& headers, PIPixmap& pixmap) {
    const int width = headers.sequence.width / kBlockSize;
    // The division comes before the shift: a field picture of 240 lines has 30 rows of blocks in
    // the frame and 15 in the field.
    const int height = headers.sequence.height / kBlockSize >> headers.picture.IsField();

    std::int32_t luma_sum = 0;
    std::vector<Line> rows;
    for (int y = 0; y < height; ++y) {
        // The sum is taken before interpolation and before the pixmap limits the size, so neither
        // affects it.
        for (const std::uint8_t luma : std::span(block_means[kLuma].Row(y), width)) luma_sum += luma;
        rows.push_back(ConvertLine<ThumbnailColor>(block_means, headers.sequence.Geometry(), y, width));
    }
    // Row 0 of such a pixmap is the bottom one. As this precedes the interpolation, the line
    // repeated at the end is then the top line of the picture.
    if (!pixmap.TopRowFirst()) std::ranges::reverse(rows);
    if (headers.picture.IsField()) rows = WithMissingField(rows);

    const PixLock lock(pixmap);
    for (int row = 0; row < std::ssize(rows) && row < pixmap.GetHeight(); ++row) {
        for (int x = 0; x < std::min(width, pixmap.GetWidth()); ++x) pixmap.SetRGB(row, x, rows[row][x]);
    }
    return luma_sum;
}

}  // namespace MpegVideo
