/*
 * Moves pixmaps through byte streams and the project cache, and measures how much their colours
 * vary. The stream route sends a 12-byte header and then one buffer per row, stopping at the first
 * transfer that fails. Its reader gathers every row before it allocates, so the target changes
 * only once the input is complete. The cache route passes the pixmap's flat export through whole,
 * under a key that the cache hands out.
 */
#include "pixmap/pixmap_utils.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/errors/qk_x.h"
#include "core/util/byte_order.h"
#include "model/project/cache/dided_cache_editor.h"
#include "pixmap/packed_dib.h"
#include "pixmap/pixmap.h"
#include "pixmap/win_pixmap.h"
#include "storage/rtstream/exact_transfer.h"
#include "storage/rtstream/rt_stream.h"

namespace {

constexpr std::size_t kWidthField = 0;
constexpr std::size_t kHeightField = 4;
constexpr std::size_t kDepthField = 8;
// The size of a pixel in the stream, whatever the depth of the pixmap.
constexpr std::size_t kBytesPerPixel = 3;
using Header = std::array<std::uint8_t, 12>;

// A write can succeed yet take fewer bytes than offered. That case becomes kEndOfData, so callers
// need to look only at the status.
std::int32_t WriteAll(rt_stream& out, rt_stream::const_buffer bytes) {
    const rt_stream::transfer sent = out.write(bytes);
    return sent.ok() && sent.count < bytes.size() ? rt_stream::kEndOfData : sent.status;
}

// Zero passes, so a picture without pixels is accepted. A stored value of 0x80000000 or more has
// become negative by the time it gets here and is refused.
bool IsExtent(std::int32_t pixels) { return pixels >= 0 && pixels <= PackedDibUtils::kLargestExtent; }

}  // namespace

std::int32_t PIPixmapUtils::WritePixmap(rt_stream& out, const PIPixmap& pixmap) const {
    const PixLock lock(pixmap);
    // Needs no initial value: the three stores fill bytes 0 to 3, 4 to 7 and 8 to 11.
    Header header;
    StoreLittleEndian<std::uint32_t>(&header[kWidthField], pixmap.GetWidth());
    StoreLittleEndian<std::uint32_t>(&header[kHeightField], pixmap.GetHeight());
    StoreLittleEndian<std::uint32_t>(&header[kDepthField], pixmap.GetDepth());
    std::int32_t status = WriteAll(out, header);

    std::vector<std::uint8_t> line;
    for (std::int32_t row = 0; status == 0 && row < pixmap.GetHeight(); ++row) {
        line.clear();
        for (std::int32_t column = 0; column < pixmap.GetWidth(); ++column) {
            // An indexed pixel goes out as the colour it shows, so a row of 100 pixels takes 300
            // bytes even at depth 1.
            const PixelColor color = pixmap.GetRGB(row, column);
            line.insert(line.end(), {color.red, color.green, color.blue});
        }
        status = WriteAll(out, line);
    }
    return status;
}

std::int32_t PIPixmapUtils::ReadPixmap(rt_stream& in, PIPixmap& pixmap) const {
    Header header{};
    if (const std::int32_t status = try_read_exactly(in, header)) return status;
    const auto field = [&](std::size_t at) {
        return static_cast<std::int32_t>(LoadLittleEndian<std::uint32_t>(&header[at]));
    };
    const std::int32_t width = field(kWidthField);
    const std::int32_t height = field(kHeightField);
    const std::int32_t depth = field(kDepthField);
    if (!IsExtent(width) || !IsExtent(height) || !PackedDibUtils::IsSupportedDepth(depth)) return kNotAPixmap;

    // Row by row, so that a false header cannot claim more memory than the stream has bytes.
    std::vector<std::vector<std::uint8_t>> lines;
    // The product relies on the extent check above: a negative width would turn into a huge
    // std::size_t.
    while (std::ssize(lines) < height) {
        if (const std::int32_t status = try_read_exactly(in, lines.emplace_back(kBytesPerPixel * width)))
            return status;
    }

    // Allocation comes before the lock, because it replaces the image whose pixels the lock keeps
    // addressable.
    pixmap.Allocate(width, height, depth);
    const PixLock lock(pixmap);
    for (std::int32_t row = 0; row < height; ++row) {
        for (std::int32_t column = 0; column < width; ++column) {
            const std::uint8_t* rgb = &lines[row][kBytesPerPixel * column];
            pixmap.SetRGB(row, column, {rgb[0], rgb[1], rgb[2]});
        }
    }
    return 0;
}

std::string PIPixmapUtils::WritePixmapToCache(const DidedCacheEditor& cache, const PIPixmap& pixmap) const {
    // The export is a separate buffer, so later changes to the pixmap do not reach the cached
    // bytes.
    return cache.AddData(std::make_shared<const CacheBuffer>(pixmap.ExportFlat()));
}

void PIPixmapUtils::ReadPixmapFromCache(const DidedCacheEditor& cache, const std::string& key,
                                        PIPixmap& pixmap) const {
    const ref_ptr<const CacheBuffer> flat = cache.GetData(key);
    // An empty buffer counts as missing, just like a null one.
    if (!flat || flat->empty()) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    pixmap.ImportFlat(*flat);
}

// One pass is enough, since the variance is the mean of the squares less the square of the mean.
// Values 0 and 200 in equal number give 20000 - 10000 = 10000, hence a deviation of 100.
std::uint32_t PIPixmapUtils::GetMaxChannelDeviation(const PIPixmap& pixmap) const {
    const std::int64_t pixels = std::int64_t{pixmap.GetWidth()} * pixmap.GetHeight();
    if (pixmap.GetWidth() <= 0 || pixmap.GetHeight() <= 0) return 0;
    const PixLock lock(pixmap);
    // Sums of the values and of their squares, per channel; 64 bits hold them for any pixmap.
    std::array<std::uint64_t, 3> sums{};
    std::array<std::uint64_t, 3> squares{};
    const auto add = [&](std::size_t channel, std::uint64_t value) {
        sums[channel] += value;
        squares[channel] += value * value;
    };
    const std::int32_t depth = pixmap.GetDepth();
    // Other kinds of pixmap go through the virtual GetRGB, which a subclass may answer in its own
    // way.
    const bool packed = (depth == 24 || depth == 32) && dynamic_cast<const WinPIPixmap*>(&pixmap) != nullptr;
    for (std::int32_t row = 0; row < pixmap.GetHeight(); ++row) {
        if (packed) {
            // Blue, green and red bytes: read straight from the row, which is most of a thumbnail's search.
            const std::uint8_t* pixel = pixmap.GetConstScanLine(row);
            const std::size_t step = static_cast<std::size_t>(depth / 8);
            for (std::int32_t column = 0; column < pixmap.GetWidth(); ++column, pixel += step) {
                // Red is the third byte in memory but channel 0 here, matching the order of the
                // GetRGB loop below.
                add(0, pixel[2]);
                add(1, pixel[1]);
                add(2, pixel[0]);
            }
            continue;
        }
        for (std::int32_t column = 0; column < pixmap.GetWidth(); ++column) {
            const PixelColor color = pixmap.GetRGB(row, column);
            add(0, color.red);
            add(1, color.green);
            add(2, color.blue);
        }
    }
    double largest = 0.0;
    const auto count = static_cast<double>(pixels);
    for (std::size_t channel = 0; channel < sums.size(); ++channel) {
        const double mean = static_cast<double>(sums[channel]) / count;
        const double variance = static_cast<double>(squares[channel]) / count - mean * mean;
        // Rounding can leave the variance of an even picture slightly below zero, where the square
        // root is not a number.
        largest = std::max(largest, std::sqrt(std::max(variance, 0.0)));
    }
    return static_cast<std::uint32_t>(largest);
}
