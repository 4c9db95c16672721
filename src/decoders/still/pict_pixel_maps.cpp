// The kinds of raster that a picture draws: bit maps, palettes of 1, 2, 4 and 8 bits a pixel, and direct
// colour of 16 and 32, each painted from its unpacked rows.

#include <algorithm>

#include "decoders/still/pict_raster.h"

namespace pict {
namespace {

// A pixel map's row bytes have their top bit set; without it they are those of a one-bit bit map.
constexpr std::uint16_t kPixelMapFlag = 0x8000;
constexpr std::uint16_t kRowBytesMask = 0x3FFF;
// A colour table whose flags have this bit lists its colours in index order, ignoring their values.
constexpr std::uint16_t kDeviceColourTable = 0x8000;

std::uint8_t FromSixteen(std::uint32_t v) { return static_cast<std::uint8_t>((v * 255 + 32767) / 65535); }

std::uint8_t FromFive(std::uint32_t v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }

void PaintRow(const Raster& raster, std::span<const std::uint8_t> row, Canvas& image, std::int32_t y) {
    const std::int32_t width = raster.bounds.Width();
    const auto byte = [&](std::size_t at) -> std::uint8_t { return at < row.size() ? row[at] : 0; };
    for (std::int32_t x = 0; x < width; ++x) {
        const auto ux = static_cast<std::size_t>(x);
        Pixel& pixel = image.At(x, y);
        if (!raster.direct) {
            const unsigned bits = raster.pixel_size;
            const std::size_t bit = ux * bits;
            const unsigned index = (byte(bit / 8) >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
            pixel = raster.palette[index];
        } else if (raster.pixel_size == 16) {
            const std::uint32_t v = std::uint32_t(byte(2 * ux)) << 8 | byte(2 * ux + 1);
            pixel = {FromFive(v & 0x1F), FromFive((v >> 5) & 0x1F), FromFive((v >> 10) & 0x1F), 0xFF};
        } else if (raster.pack_type == kPadByteDropped) {
            pixel = {byte(3 * ux + 2), byte(3 * ux + 1), byte(3 * ux), 0xFF};
        } else if (raster.pack_type == kUnpacked || raster.row_bytes < kShortestPackedRow) {
            pixel = {byte(4 * ux + 3), byte(4 * ux + 2), byte(4 * ux + 1), 0xFF};
        } else {
            // Packed by component: a plane of each, alpha first when there are four.
            const std::size_t planes = raster.component_count;
            const std::size_t w = static_cast<std::size_t>(width);
            const std::size_t red = (planes - 3) * w;
            pixel = {byte(red + 2 * w + ux), byte(red + w + ux), byte(red + ux),
                     planes >= 4 ? byte(ux) : std::uint8_t{0xFF}};
        }
    }
}

}  // namespace

Raster ReadRasterHeader(ByteReader& in, bool direct) {
    Raster raster;
    raster.direct = direct;
    if (direct) in.Skip(4);  // the base address, meaningless in a file
    const std::uint16_t row_bytes = in.U16();
    raster.pixel_map = (row_bytes & kPixelMapFlag) != 0;
    raster.row_bytes = row_bytes & kRowBytesMask;
    raster.bounds = in.ReadRect();
    if (raster.pixel_map) {
        in.Skip(2);  // version
        raster.pack_type = in.U16();
        in.Skip(4 + 4 + 4 + 2);  // packed size, resolutions, pixel type
        raster.pixel_size = in.U16();
        raster.component_count = in.U16();
        in.Skip(2 + 4 + 4 + 4);  // component size, plane bytes, table and reserved handles
    }
    if (!raster.pixel_map) {
        raster.palette = {kWhite, kBlack};
    } else if (!direct) {
        in.Skip(4);  // seed
        const std::uint16_t flags = in.U16();
        const std::uint32_t count = in.U16() + 1u;
        raster.palette.assign(std::size_t{1} << std::min<std::uint16_t>(raster.pixel_size, 8), kBlack);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint16_t value = in.U16();
            const auto r = in.U16(), g = in.U16(), b = in.U16();
            const std::size_t index = (flags & kDeviceColourTable) ? i : value;
            if (index < raster.palette.size())
                raster.palette[index] = {FromSixteen(b), FromSixteen(g), FromSixteen(r), 0xFF};
        }
    }
    if (raster.bounds.IsEmpty() || raster.bounds.Width() > kLargestSide ||
        raster.bounds.Height() > kLargestSide)
        throw Malformed{};
    return raster;
}

// Reads a raster's rows, and draws them when there is an image to draw them into.
void ReadPixels(ByteReader& in, const Raster& raster, Canvas* image) {
    for (std::int32_t y = 0; y < raster.bounds.Height(); ++y) {
        const std::vector<std::uint8_t> row = ReadRow(in, raster);
        if (image) PaintRow(raster, row, *image, y);
    }
}

}  // namespace pict
