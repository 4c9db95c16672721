/*
 * Keeps a picture as rows of packed pixels, in memory of its own or the caller's, and converts
 * single pixels between the stored format and a 32-bit straight-alpha colour. Both factories check
 * size, format and stride before the private constructor runs, so the pixel methods only have to
 * check coordinates. Failures on an existing bitmap come back as a status or null and are also
 * remembered as the last status. The lock is a flag that only LockBits and UnlockBits consult;
 * reading, writing and cloning pixels ignore it.
 */
#include "pixmap/bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/util/byte_order.h"
#include "pixmap/packed_dib.h"
#include "pixmap/packed_index.h"

namespace {

constexpr std::uint32_t kIndexedFlag = 0x10000;
constexpr std::uint32_t kAlphaFlag = 0x40000;
constexpr std::uint32_t kPremultipliedFlag = 0x80000;
constexpr std::uint32_t kOpaque = 0xFF000000;

// Each channel must already lie within 0 to 255: nothing is masked, so a larger value would spill
// into its neighbour.
std::uint32_t Argb(std::uint32_t alpha, std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return alpha << 24 | red << 16 | green << 8 | blue;
}
std::uint32_t AlphaOf(std::uint32_t argb) { return argb >> 24; }
std::uint32_t RedOf(std::uint32_t argb) { return argb >> 16 & 0xFF; }
std::uint32_t GreenOf(std::uint32_t argb) { return argb >> 8 & 0xFF; }
std::uint32_t BlueOf(std::uint32_t argb) { return argb & 0xFF; }

/// A 5-bit channel widened so that 31 becomes 255.
std::uint32_t Widen5(std::uint32_t value) { return value << 3 | value >> 2; }
// The top bits are repeated at the bottom, so 63 becomes 252 | 3 = 255 and 32 becomes 128 | 2 =
// 130.
std::uint32_t Widen6(std::uint32_t value) { return value << 2 | value >> 4; }

// Adding 127 rounds to the nearest value: 3 at alpha 128 is 384 / 255, about 1.5, and becomes 2.
std::uint32_t Premultiply(std::uint32_t channel, std::uint32_t alpha) {
    return (channel * alpha + 127) / 255;
}
// Zero alpha is answered first, as it would divide by zero. The cap is for stored colours larger
// than their alpha: 200 with alpha 100 comes to 510 and is held at 255.
std::uint32_t Unpremultiply(std::uint32_t channel, std::uint32_t alpha) {
    return alpha == 0 ? 0 : std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha);
}

/// A grey ramp: what a new indexed bitmap's indexes show until its palette is set.
std::vector<std::uint32_t> GreyRamp(int bits) {
    const int count = 1 << bits;
    std::vector<std::uint32_t> palette(count);
    for (int i = 0; i < count; ++i) {
        // Dividing by `count - 1` makes the last entry pure white: 4 bits step by 17, and 1 bit
        // gives just 0 and 255.
        const auto level = static_cast<std::uint32_t>(i * 255 / (count - 1));
        palette[i] = Argb(255, level, level, level);
    }
    return palette;
}

// Rounds a row up to whole 32-bit units. Five pixels of 24 bits are 120 bits, which take 4 units
// or 16 bytes. The product is 64 bits wide so that a large width cannot overflow it.
std::int32_t PackedStride(std::int32_t width, BitmapFormat format) {
    return static_cast<std::int32_t>((std::int64_t{width} * BitsPerPixel(format) + 31) / 32 * 4);
}

// An enum value can hold any number, and the depth is read out of that number, so both factories
// turn away whatever is not listed here.
bool IsKnown(BitmapFormat format) {
    switch (format) {
        case BitmapFormat::Indexed1:
        case BitmapFormat::Indexed4:
        case BitmapFormat::Indexed8:
        case BitmapFormat::Gray16:
        case BitmapFormat::Rgb555:
        case BitmapFormat::Rgb565:
        case BitmapFormat::Argb1555:
        case BitmapFormat::Rgb24:
        case BitmapFormat::Rgb32:
        case BitmapFormat::Argb32:
        case BitmapFormat::PArgb32:
        case BitmapFormat::Rgb48:
        case BitmapFormat::Argb64:
        case BitmapFormat::PArgb64: return true;
        default: return false;
    }
}

bool IsExtent(std::int32_t pixels) { return pixels > 0 && pixels <= PackedDibUtils::kLargestExtent; }

std::uint16_t Load16(const std::uint8_t* p) { return LoadLittleEndian<std::uint16_t>(p); }
void Store16(std::uint8_t* p, std::uint32_t value) {
    StoreLittleEndian(p, static_cast<std::uint16_t>(value));
}

}  // namespace

// For 0x26200A the shift gives 0x2620, whose low byte 0x20 means 32 bits.
int BitsPerPixel(BitmapFormat format) {
    return static_cast<int>(static_cast<std::uint32_t>(format) >> 8 & 0xFF);
}

bool IsIndexedFormat(BitmapFormat format) { return (static_cast<std::uint32_t>(format) & kIndexedFlag) != 0; }

bool HasAlphaChannel(BitmapFormat format) { return (static_cast<std::uint32_t>(format) & kAlphaFlag) != 0; }

BitmapFormat FormatOfDepth(int depth) {
    switch (depth) {
        case 1: return BitmapFormat::Indexed1;
        case 4: return BitmapFormat::Indexed4;
        case 8: return BitmapFormat::Indexed8;
        case 16: return BitmapFormat::Argb1555;
        case 24: return BitmapFormat::Rgb24;
        case 32: return BitmapFormat::Argb32;
        default: return BitmapFormat::Undefined;
    }
}

// A null `memory` marks pixels that belong to the caller; the destructor frees only what `memory_`
// holds.
Bitmap::Bitmap(std::int32_t width, std::int32_t height, std::int32_t stride, BitmapFormat format,
               std::uint8_t* scan0, std::unique_ptr<std::uint8_t[]> memory)
    : width_(width),
      height_(height),
      stride_(stride),
      format_(format),
      scan0_(scan0),
      memory_(std::move(memory)),
      palette_(IsIndexedFormat(format) ? GreyRamp(BitsPerPixel(format)) : std::vector<std::uint32_t>{}) {}

Bitmap::~Bitmap() = default;

std::unique_ptr<Bitmap> Bitmap::Create(std::int32_t width, std::int32_t height, BitmapFormat format,
                                       std::int32_t stride) {
    if (!IsExtent(width) || !IsExtent(height) || !IsKnown(format)) return nullptr;
    // Rounded up to whole bytes: 9 pixels of 1 bit need 2 bytes.
    const std::int64_t row_bytes = (std::int64_t{width} * BitsPerPixel(format) + 7) / 8;
    if (stride == 0) stride = PackedStride(width, format);
    // A negative stride fails the first test, so a bitmap with memory of its own always stores its
    // top line first.
    if (stride < row_bytes || stride % 4 != 0) return nullptr;
    const std::size_t size = static_cast<std::size_t>(stride) * height;
    // The trailing parentheses zero the memory, and `nothrow` turns a failed allocation into a
    // null result instead of an exception.
    std::unique_ptr<std::uint8_t[]> memory(new (std::nothrow) std::uint8_t[size]());
    if (!memory) return nullptr;
    // Read before the call below, since `memory` may already be moved from when the other
    // arguments are evaluated.
    std::uint8_t* scan0 = memory.get();
    return std::unique_ptr<Bitmap>(new Bitmap(width, height, stride, format, scan0, std::move(memory)));
}

std::unique_ptr<Bitmap> Bitmap::Over(std::int32_t width, std::int32_t height, std::int32_t stride,
                                     BitmapFormat format, std::uint8_t* scan0) {
    if (!IsExtent(width) || !IsExtent(height) || !IsKnown(format) || scan0 == nullptr) return nullptr;
    const std::int64_t row_bytes = (std::int64_t{width} * BitsPerPixel(format) + 7) / 8;
    // Here a stride may be negative, for rows stored bottom line first, and need not be a multiple
    // of four. Widening to 64 bits first keeps `abs` defined for the smallest 32-bit value.
    if (std::abs(std::int64_t{stride}) < row_bytes) return nullptr;
    return std::unique_ptr<Bitmap>(new Bitmap(width, height, stride, format, scan0, nullptr));
}

GraphicsStatus Bitmap::Answer(GraphicsStatus status) const {
    Keep(status);
    return status;
}

// Ok does not wipe out an earlier failure. The method is const, so that reads such as GetPixel can
// record theirs, and `last_status_` is mutable for it.
void Bitmap::Keep(GraphicsStatus status) const {
    if (status != GraphicsStatus::Ok) last_status_ = status;
}

std::uint8_t* Bitmap::Line(std::int32_t y) const {
    if (y < 0 || y >= height_) return nullptr;
    return scan0_ + std::ptrdiff_t{y} * stride_;
}

GraphicsStatus Bitmap::LockBits(BitmapData& data) {
    // A refused lock leaves `data` as the caller passed it.
    if (locked_) return Answer(GraphicsStatus::WrongState);
    locked_ = true;
    // No pixels are copied: the caller gets the bitmap's own pointer, and writes through it change
    // the picture at once.
    data = {width_, height_, stride_, format_, scan0_};
    return GraphicsStatus::Ok;
}

GraphicsStatus Bitmap::UnlockBits() {
    if (!locked_) return Answer(GraphicsStatus::WrongState);
    locked_ = false;
    return GraphicsStatus::Ok;
}

GraphicsStatus Bitmap::GetPixel(std::int32_t x, std::int32_t y, std::uint32_t& argb) const {
    if (x < 0 || x >= width_ || y < 0 || y >= height_) return Answer(GraphicsStatus::InvalidParameter);
    const std::uint8_t* line = Line(y);
    const int bits = BitsPerPixel(format_);
    // For formats below 8 bits this is the byte that holds the pixel: at 1 bit, x = 10 lies in
    // byte 1. PackedIndexOf then uses `x` to find the bits within it.
    const std::uint8_t* p = line + std::ptrdiff_t{x} * bits / 8;
    if (IsIndexedFormat(format_)) {
        const std::size_t index = PackedIndexOf(*p, x, bits);
        // SetPalette accepts a palette shorter than the index range, so an index can lie past its
        // end; it then reads as opaque black.
        argb = index < palette_.size() ? palette_[index] : kOpaque;
        return GraphicsStatus::Ok;
    }
    switch (format_) {
        case BitmapFormat::Gray16: {
            // Only the high byte is kept, which undoes the multiplication by 257 in SetPixel.
            const std::uint32_t level = Load16(p) >> 8;
            argb = Argb(255, level, level, level);
            break;
        }
        case BitmapFormat::Rgb555: {
            const std::uint32_t word = Load16(p);
            argb = Argb(255, Widen5(word >> 10 & 31), Widen5(word >> 5 & 31), Widen5(word & 31));
            break;
        }
        case BitmapFormat::Argb1555: {
            const std::uint32_t word = Load16(p);
            // The single alpha bit reads as fully opaque or fully transparent.
            argb = Argb(word >> 15 ? 255 : 0, Widen5(word >> 10 & 31), Widen5(word >> 5 & 31),
                        Widen5(word & 31));
            break;
        }
        case BitmapFormat::Rgb565: {
            const std::uint32_t word = Load16(p);
            // Green has 6 bits here, so red starts at bit 11 rather than 10 and green widens by
            // its own rule.
            argb = Argb(255, Widen5(word >> 11 & 31), Widen6(word >> 5 & 63), Widen5(word & 31));
            break;
        }
        // Bytes lie blue first in memory, hence the descending indexes.
        case BitmapFormat::Rgb24: argb = Argb(255, p[2], p[1], p[0]); break;
        case BitmapFormat::Rgb32: argb = Argb(255, p[2], p[1], p[0]); break;
        case BitmapFormat::Argb32: argb = Argb(p[3], p[2], p[1], p[0]); break;
        case BitmapFormat::PArgb32:
            argb =
                Argb(p[3], Unpremultiply(p[2], p[3]), Unpremultiply(p[1], p[3]), Unpremultiply(p[0], p[3]));
            break;
        // Each channel is a little-endian 16-bit word, so the odd offsets hold the high bytes, the
        // only part that fits the 8-bit result.
        case BitmapFormat::Rgb48: argb = Argb(255, p[5], p[3], p[1]); break;
        case BitmapFormat::Argb64:
        case BitmapFormat::PArgb64: {
            const std::uint32_t alpha = p[7];
            argb = format_ == BitmapFormat::Argb64
                       ? Argb(alpha, p[5], p[3], p[1])
                       : Argb(alpha, Unpremultiply(p[5], alpha), Unpremultiply(p[3], alpha),
                              Unpremultiply(p[1], alpha));
            break;
        }
        default: return Answer(GraphicsStatus::NotImplemented);
    }
    return GraphicsStatus::Ok;
}

GraphicsStatus Bitmap::SetPixel(std::int32_t x, std::int32_t y, std::uint32_t argb) {
    if (x < 0 || x >= width_ || y < 0 || y >= height_) return Answer(GraphicsStatus::InvalidParameter);
    // Indexed bitmaps take their indexes, not colours.
    if (IsIndexedFormat(format_)) return Answer(GraphicsStatus::InvalidParameter);
    std::uint8_t* p = Line(y) + std::ptrdiff_t{x} * BitsPerPixel(format_) / 8;
    const std::uint32_t alpha = AlphaOf(argb);
    const std::uint32_t red = RedOf(argb);
    const std::uint32_t green = GreenOf(argb);
    const std::uint32_t blue = BlueOf(argb);
    // Multiplying by 257 repeats the byte in both halves: 0xAB is stored as 0xABAB, and 255
    // reaches the full 65535.
    const auto wide = [](std::uint8_t* at, std::uint32_t channel) { Store16(at, channel * 257); };
    switch (format_) {
        // The weights add up to 1000, so white stays 255 before widening; pure red gives 255 * 299
        // / 1000 = 76.
        case BitmapFormat::Gray16: Store16(p, (red * 299 + green * 587 + blue * 114) / 1000 * 257); break;
        // The low bits are cut off, not rounded, so a colour may read back changed: 200 is stored
        // as 25, which widens to 206.
        case BitmapFormat::Rgb555: Store16(p, red >> 3 << 10 | green >> 3 << 5 | blue >> 3); break;
        case BitmapFormat::Argb1555:
            // One bit of alpha is left: 128 and above is opaque, anything lower transparent.
            Store16(p, (alpha >= 128 ? 0x8000 : 0) | red >> 3 << 10 | green >> 3 << 5 | blue >> 3);
            break;
        case BitmapFormat::Rgb565: Store16(p, red >> 3 << 11 | green >> 2 << 5 | blue >> 3); break;
        case BitmapFormat::Rgb24:
            p[0] = static_cast<std::uint8_t>(blue);
            p[1] = static_cast<std::uint8_t>(green);
            p[2] = static_cast<std::uint8_t>(red);
            break;
        case BitmapFormat::Rgb32:
        case BitmapFormat::Argb32:
        case BitmapFormat::PArgb32: {
            const bool premultiplied = format_ == BitmapFormat::PArgb32;
            p[0] = static_cast<std::uint8_t>(premultiplied ? Premultiply(blue, alpha) : blue);
            p[1] = static_cast<std::uint8_t>(premultiplied ? Premultiply(green, alpha) : green);
            p[2] = static_cast<std::uint8_t>(premultiplied ? Premultiply(red, alpha) : red);
            // Rgb32 has no alpha, so its spare byte is set to 255 whatever alpha the caller gave.
            p[3] = static_cast<std::uint8_t>(format_ == BitmapFormat::Rgb32 ? 255 : alpha);
            break;
        }
        case BitmapFormat::Rgb48:
            wide(p, blue);
            wide(p + 2, green);
            wide(p + 4, red);
            break;
        case BitmapFormat::Argb64:
        case BitmapFormat::PArgb64: {
            const bool premultiplied = (static_cast<std::uint32_t>(format_) & kPremultipliedFlag) != 0;
            wide(p, premultiplied ? Premultiply(blue, alpha) : blue);
            wide(p + 2, premultiplied ? Premultiply(green, alpha) : green);
            wide(p + 4, premultiplied ? Premultiply(red, alpha) : red);
            wide(p + 6, alpha);
            break;
        }
        default: return Answer(GraphicsStatus::NotImplemented);
    }
    return GraphicsStatus::Ok;
}

GraphicsStatus Bitmap::SetPalette(std::vector<std::uint32_t> palette) {
    if (!IsIndexedFormat(format_)) return Answer(GraphicsStatus::InvalidParameter);
    // Surplus entries are cut off, but a short palette is not filled up.
    palette.resize(std::min<std::size_t>(palette.size(), std::size_t{1} << BitsPerPixel(format_)));
    palette_ = std::move(palette);
    return GraphicsStatus::Ok;
}

std::unique_ptr<Bitmap> Bitmap::Clone(const PiRect& area) const {
    PiRect inside = area;
    // An area that reaches outside the picture is changed by the clipping, so the comparison
    // refuses it instead of quietly copying less.
    inside.ClipTo(GetBounds());
    if (area.IsEmpty() || inside != area) {
        Keep(GraphicsStatus::InvalidParameter);
        return nullptr;
    }
    // The clone gets the default stride with its top line first, whatever the source has. Rows are
    // therefore copied one by one through Line, not as a single block.
    std::unique_ptr<Bitmap> clone = Create(area.width, area.height, format_);
    if (!clone) {
        Keep(GraphicsStatus::OutOfMemory);
        return nullptr;
    }
    // Replaces the grey ramp that Create gave an indexed clone.
    clone->palette_ = palette_;
    const int bits = BitsPerPixel(format_);
    for (std::int32_t y = 0; y < area.height; ++y) {
        const std::uint8_t* from = Line(area.y + y);
        std::uint8_t* to = clone->Line(y);
        if (bits >= 8) {
            // From 8 bits up, pixels begin on byte boundaries and a row can be copied whole;
            // padding after the last pixel is left zero.
            std::memcpy(to, from + std::ptrdiff_t{area.x} * bits / 8, std::size_t(area.width) * bits / 8);
            continue;
        }
        // Smaller pixels may change their place within the byte: with `area.x` = 3 at 1 bit,
        // source pixel 3 becomes pixel 0. Each index is therefore taken out and put in singly.
        for (std::int32_t x = 0; x < area.width; ++x) {
            const std::int32_t source_x = area.x + x;
            const std::uint8_t index = PackedIndexOf(from[source_x * bits / 8], source_x, bits);
            std::uint8_t& byte = to[x * bits / 8];
            // A target byte is visited once for each pixel in it, so the pixels already written
            // there have to be kept.
            byte = WithPackedIndex(byte, x, bits, index);
        }
    }
    return clone;
}
