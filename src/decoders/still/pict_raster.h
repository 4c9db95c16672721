#pragma once

// What the PICT reader's parts share: the file's byte reader, the canvas that rasters are drawn into, and
// the description of a raster that its rows are read and painted by.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace pict {

constexpr std::int32_t kLargestSide = 65535;
// Rows shorter than this are stored as they are; longer rows are run-length packed.
constexpr std::uint16_t kShortestPackedRow = 8;

enum PackType : std::uint16_t {
    kDefaultPacking = 0,
    kUnpacked = 1,
    kPadByteDropped = 2,
    kWordRuns = 3,
    kComponentRuns = 4,
};

constexpr std::array<std::uint8_t, 4> kWhite{0xFF, 0xFF, 0xFF, 0xFF};
constexpr std::array<std::uint8_t, 4> kBlack{0x00, 0x00, 0x00, 0xFF};
using Pixel = std::array<std::uint8_t, 4>;  // blue, green, red, alpha

struct Malformed {};
// A frame or raster of more pixels than a still may have.
struct TooLarge {};

struct Rect {
    std::int32_t top = 0, left = 0, bottom = 0, right = 0;
    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return Width() <= 0 || Height() <= 0; }
};

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes, std::size_t at = 0) : bytes_(bytes), at_(at) {}

    std::span<const std::uint8_t> Take(std::size_t count) {
        if (count > bytes_.size() - std::min(at_, bytes_.size())) throw Malformed{};
        const auto taken = bytes_.subspan(at_, count);
        at_ += count;
        return taken;
    }
    void Skip(std::size_t count) { Take(count); }
    std::uint8_t U8() { return Take(1)[0]; }
    std::uint16_t U16() {
        const auto b = Take(2);
        return static_cast<std::uint16_t>(b[0] << 8 | b[1]);
    }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::uint32_t U32() {
        const std::uint32_t high = U16();
        return high << 16 | U16();
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    Rect ReadRect() {
        Rect r;
        r.top = I16();
        r.left = I16();
        r.bottom = I16();
        r.right = I16();
        return r;
    }
    // A region or polygon gives its own size, those two bytes included.
    void SkipSized() {
        const std::uint16_t size = U16();
        if (size < 2) throw Malformed{};
        Skip(size - 2u);
    }
    void AlignToWord() {
        if (at_ % 2 != 0) Skip(1);
    }
    std::size_t Position() const { return at_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_;
};

// A picture in memory, `width` × `height` pixels, top row first.
struct Canvas {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<Pixel> pixels;

    Canvas(std::int32_t w, std::int32_t h, Pixel fill)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
    Pixel& At(std::int32_t x, std::int32_t y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const Pixel& At(std::int32_t x, std::int32_t y) const {
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
};

// A raster's description: a bit map of one bit a pixel, or a pixel map with its depth and packing.
struct Raster {
    Rect bounds;
    std::uint16_t row_bytes = 0;
    bool pixel_map = false;
    bool direct = false;
    std::uint16_t pack_type = kDefaultPacking;
    std::uint16_t pixel_size = 1;
    std::uint16_t component_count = 1;
    std::vector<Pixel> palette;

    std::int32_t Depth() const {
        if (!direct) return pixel_size;
        return pixel_size == 32 && component_count == 3 ? 24 : pixel_size;
    }
    bool Supported() const {
        if (direct) return pixel_size == 16 || pixel_size == 32;
        return pixel_size == 1 || pixel_size == 2 || pixel_size == 4 || pixel_size == 8;
    }
};

// Every function here throws `Malformed` where the bytes break the format.

/// A bit map's or pixel map's header, with a palette's colour table; `direct` for direct colour.
Raster ReadRasterHeader(ByteReader& in, bool direct);
/// The bytes of one row, unpacked.
std::vector<std::uint8_t> ReadRow(ByteReader& in, const Raster& raster);
/// Reads a raster's rows, and draws them into `image` unless it is null.
void ReadPixels(ByteReader& in, const Raster& raster, Canvas* image);

}  // namespace pict
