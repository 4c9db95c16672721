/*
 * Keeps a picture in a `Bitmap` that lies over zeroed memory of the pixmap's own, over the
 * caller's rows, or over whatever memory a handed-in bitmap brings. The `init` overloads build
 * such a bitmap and hand it to `Adopt`, which first lets go of the old one through
 * `ReleaseBitmap`. Row and byte access goes through the data of the pixel lock, while `GetRGB`,
 * `SetRGB` and the palette ask the bitmap directly. Drawing into the pixmap shares one counted
 * drawing context, taken by `GraphicsUse` and dropped with its last use or with the bitmap.
 */
#include "pixmap/win_gdi_pixmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "core/errors/qk_x.h"
#include "core/util/byte_order.h"
#include "pixmap/graphics.h"
#include "pixmap/packed_dib.h"
#include "pixmap/packed_index.h"
#include "pixmap/stretch.h"

namespace {

// The code that `RequireFormat` throws when a pixel access does not suit the bitmap's format.
constexpr std::int32_t kInvalidPixelFormat = 2000;
constexpr std::uint32_t kOpaque = 0xFF000000;

// For broken preconditions, such as a missing lock, a bad size or too few bytes. Format mismatches
// go through `RequireFormat` and carry a different error, so callers can tell the two apart.
void Require(bool condition) {
    if (!condition) QK_X::ThrowQKErr(QK_X::kAssertionCode);
}

void RequireFormat(bool suitable) {
    if (!suitable) QK_X::ThrowOSErr(kInvalidPixelFormat);
}

// The colour's own alpha is dropped and the result is opaque: red 0x12, green 0x34, blue 0x56
// gives 0xFF123456.
std::uint32_t ArgbOf(PixelColor color) {
    return kOpaque | std::uint32_t{color.red} << 16 | std::uint32_t{color.green} << 8 | color.blue;
}

/// The engine's interpolation qualities, and the drawing modes they select.
InterpolationMode ModeOf(InterpolationQuality quality) {
    // The qualities count from 1 and the modes from 0, so `Low` (2) becomes mode 1 and
    // `HighQualityBicubic` (8) becomes mode 7. `Default` and values outside the enumeration select
    // the default mode.
    const auto value = static_cast<std::int32_t>(quality);
    if (value < 2 || value > 8) return InterpolationMode::Default;
    return static_cast<InterpolationMode>(value - 1);
}

/// The format of the rows of a device-independent bitmap, as they are.
BitmapFormat FormatOfHeader(const BitmapInfo& header) {
    switch (header.bit_count) {
        case 16: {
            // Sixteen bits are 5-6-5 only when the header carries masks and the first one, for
            // red, covers the top five bits. The size test has to come before the load, which
            // reads four bytes. Everything else counts as 5-5-5.
            const bool is_565 = header.compression == BitmapInfo::Compression::BitFields &&
                                header.extension.size() >= 4 &&
                                LoadLittleEndian<std::uint32_t>(header.extension.data()) == 0xF800;
            return is_565 ? BitmapFormat::Rgb565 : BitmapFormat::Rgb555;
        }
        // The fourth byte is not taken for alpha in rows that are used as they are.
        case 32: return BitmapFormat::Rgb32;
        default: return FormatOfDepth(header.bit_count);
    }
}

// The entries become opaque through `ArgbOf`, whatever the fourth byte of the header's table
// holds.
std::vector<std::uint32_t> PaletteOf(const BitmapInfo& header) {
    std::vector<std::uint32_t> palette;
    for (const PixelColor entry : header.color_table) palette.push_back(ArgbOf(entry));
    return palette;
}

// Finds the byte that holds the pixel: at depth 4, column 5 is in byte 20 / 8 = 2. The old byte
// goes into the calculation because below 8 bits it also holds neighbouring pixels. The caller
// checks the column.
void WriteIndex(std::uint8_t* line, std::int32_t column, int depth, std::uint8_t index) {
    std::uint8_t& byte = line[column * depth / 8];
    byte = WithPackedIndex(byte, column, depth, index);
}

/// Makes `target` hold the picture of `source`, which has its size: indexes and palette as they are, other
/// pixels converted to the target's format.
void CopyPicture(WinGDIPIPixmap& target, const PIPixmap& source) {
    // Both pixmaps stay locked to the end, since indexes are read and written through the locked
    // rows.
    const PixLock source_lock(source);
    const PixLock target_lock(target);
    // Indexes can be carried over only when both sides have a palette. Otherwise the colours are
    // converted, which is exact in position because the sizes are equal.
    if (!target.IsIndexed() || !source.IsIndexed()) {
        StretchPixels(target, source, target.GetBounds(), source.GetBounds());
        return;
    }
    // Entries past the end of the target's palette are dropped, because `SetColorTableEntry`
    // returns false for them.
    for (std::uint32_t i = 0; i < source.GetColorTableEntryCount(); ++i) {
        const auto index = static_cast<std::uint8_t>(i);
        target.SetColorTableEntry(index, source.GetColorTableEntry(index).value_or(PixelColor{}));
    }
    for (std::int32_t y = 0; y < target.GetHeight(); ++y) {
        // Rows of the target are picture lines, but the source may store its bottom line first, so
        // its row is looked up with `RowOfLine`.
        for (std::int32_t x = 0; x < target.GetWidth(); ++x)
            target.SetIndex(y, x, source.GetIndex(source.RowOfLine(y), x));
    }
}

}  // namespace

WinGDIPIPixmap::WinGDIPIPixmap() = default;

WinGDIPIPixmap::WinGDIPIPixmap(std::int32_t width, std::int32_t height, int depth,
                               std::span<std::uint8_t> bits, bool use_bits, bool bits_bottom_up) {
    init(width, height, depth, bits, use_bits, bits_bottom_up);
}

WinGDIPIPixmap::WinGDIPIPixmap(const BitmapInfo& header, std::span<std::uint8_t> bits, bool use_bits) {
    init(header, bits, use_bits);
}

WinGDIPIPixmap::WinGDIPIPixmap(std::int32_t width, std::int32_t height, const PIPixmap* device) {
    init(width, height, device);
}

WinGDIPIPixmap::WinGDIPIPixmap(std::unique_ptr<Bitmap> bitmap) {
    // `Adopt` reads the stride of the bitmap, so null has to be refused before it.
    Require(bitmap != nullptr);
    Adopt(std::move(bitmap), nullptr);
}

// Left to themselves, the members would go in reverse order of declaration: the bitmap before the
// drawing context made on the pixmap, and without being unlocked.
WinGDIPIPixmap::~WinGDIPIPixmap() { ReleaseBitmap(); }

std::int32_t WinGDIPIPixmap::OwnStride(std::int32_t width, int depth) {
    // Rounds up to a multiple of four: 5 pixels at 24 bits take 15 bytes and get 16, while 5
    // pixels at 1 bit count as 5 bytes and get 8. The product is formed in 64 bits so that it
    // cannot overflow before the division.
    return static_cast<std::int32_t>((std::int64_t{width} * std::max(1, depth / 8) + 3) / 4 * 4);
}

void WinGDIPIPixmap::Adopt(std::unique_ptr<Bitmap> bitmap, std::unique_ptr<std::uint8_t[]> memory) {
    // Frees the memory held so far, so the new bitmap must not lie over it. It also resets the
    // flag, which is why `top_row_first_` is set at the end.
    ReleaseBitmap();
    bitmap_ = std::move(bitmap);
    own_memory_ = std::move(memory);
    // A negative stride means that the picture's top line lies last in memory.
    top_row_first_ = bitmap_->GetStride() < 0;
}

// Ends in one of three states: empty at a zero extent, over the caller's memory with `use_bits`,
// or over new memory that is zeroed or filled from `bits`. The rows of `bits` are expected
// `OwnStride` apart, not packed as in a bitmap file.
void WinGDIPIPixmap::init(std::int32_t width, std::int32_t height, int depth, std::span<std::uint8_t> bits,
                          bool use_bits, bool bits_bottom_up) {
    const BitmapFormat format = FormatOfDepth(depth);
    // Checked before the zero extents below, so an unknown depth throws even for an empty pixmap.
    Require(format != BitmapFormat::Undefined && width >= 0 && width <= PackedDibUtils::kLargestExtent &&
            std::abs(height) <= PackedDibUtils::kLargestExtent);
    // A negative height keeps the memory bottom line first, as a pixmap re-made in its own orientation asks.
    if (height < 0) {
        height = -height;
        bits_bottom_up = !bits_bottom_up;
    }
    if (width == 0 || height == 0) {
        ReleaseBitmap();
        return;
    }

    // For 3 by 2 pixels at 24 bits the stride is 12, the size 24, and the last line starts at byte
    // 12.
    const std::int32_t stride = OwnStride(width, depth);
    const std::size_t size = static_cast<std::size_t>(stride) * height;
    const std::ptrdiff_t last_line = std::ptrdiff_t{height - 1} * stride;
    Require(bits.empty() || bits.size() >= size);

    if (!bits.empty() && use_bits) {
        std::uint8_t* scan0 = bits_bottom_up ? bits.data() + last_line : bits.data();
        std::unique_ptr<Bitmap> bitmap =
            Bitmap::Over(width, height, bits_bottom_up ? -stride : stride, format, scan0);
        Require(bitmap != nullptr);
        Adopt(std::move(bitmap), nullptr);
        return;
    }

    // The parentheses zero the pixels. With `nothrow`, a failed allocation shows as null and
    // becomes the assertion error instead of `std::bad_alloc`.
    std::unique_ptr<std::uint8_t[]> memory(new (std::nothrow) std::uint8_t[size]());
    Require(memory != nullptr);
    // Own memory runs top line first unless the pixmap is asked to keep bottom-first memory without bits.
    const bool memory_bottom_up = bits.empty() && bits_bottom_up;
    std::uint8_t* scan0 = memory_bottom_up ? memory.get() + last_line : memory.get();
    std::unique_ptr<Bitmap> bitmap =
        Bitmap::Over(width, height, memory_bottom_up ? -stride : stride, format, scan0);
    Require(bitmap != nullptr);
    for (std::int32_t y = 0; y < height && !bits.empty(); ++y) {
        const std::int32_t source_line = bits_bottom_up ? height - 1 - y : y;
        std::memcpy(bitmap->Line(y), bits.data() + std::ptrdiff_t{source_line} * stride, stride);
    }
    Adopt(std::move(bitmap), std::move(memory));
}

// Unlike the overload above, takes rows packed as a device-independent bitmap has them. Used in
// place they keep the header's format; copied, they get the format that belongs to the depth
// alone.
void WinGDIPIPixmap::init(const BitmapInfo& header, std::span<std::uint8_t> bits, bool use_bits) {
    const BitmapFormat format = FormatOfHeader(header);
    const std::int32_t width = header.width;
    const std::int32_t height = std::abs(header.height);
    Require(format != BitmapFormat::Undefined && width >= 0 && width <= PackedDibUtils::kLargestExtent &&
            height <= PackedDibUtils::kLargestExtent);
    // The packing differs from `OwnStride` below 8 bits: 40 pixels at 1 bit take 8 bytes here and
    // 40 there.
    const auto row_bytes = static_cast<std::int32_t>(PackedDibUtils::GetRowBytes(width, header.bit_count));
    Require(bits.empty() || bits.size() >= static_cast<std::size_t>(row_bytes) * height);

    if (width == 0 || height == 0) {
        ReleaseBitmap();
        return;
    }

    // A positive height stores the bottom line first.
    const bool bottom_up = header.height > 0;
    // A bitmap over the caller's rows, without a copy. It serves as the result when the rows are
    // used in place and as the source to read from when they are copied.
    const auto over_bits = [&] {
        std::uint8_t* scan0 = bottom_up ? bits.data() + std::ptrdiff_t{height - 1} * row_bytes : bits.data();
        std::unique_ptr<Bitmap> bitmap =
            Bitmap::Over(width, height, bottom_up ? -row_bytes : row_bytes, format, scan0);
        Require(bitmap != nullptr);
        if (IsIndexedFormat(format)) bitmap->SetPalette(PaletteOf(header));
        return bitmap;
    };

    if (!bits.empty() && use_bits) {
        Adopt(over_bits(), nullptr);
        return;
    }

    const int depth = header.bit_count;
    // The copy is built in a pixmap of its own, so an error on the way leaves this one as it was.
    WinGDIPIPixmap made(width, height, depth);
    // The pixels are already zero, so only the palette is left to take over.
    if (bits.empty()) {
        if (made.IsIndexed()) made.bitmap_->SetPalette(PaletteOf(header));
    } else if (depth >= 24) {
        // Copied byte for byte, so that a fourth byte of alpha survives the way through a bitmap file.
        const std::unique_ptr<Bitmap> picture = over_bits();
        // `Line` counts from the top on both sides, which turns bottom-first rows the right way.
        // Only the bytes in use are copied, because the two strides need not agree.
        for (std::int32_t y = 0; y < height; ++y)
            std::memcpy(made.bitmap_->Line(y), picture->Line(y), static_cast<std::size_t>(width) * depth / 8);
    } else {
        // Below 24 bits indexes are moved one by one and 16-bit pixels are converted, so both row
        // packing and layout may differ.
        const WinGDIPIPixmap picture(over_bits());
        CopyPicture(made, picture);
    }
    // The bitmap lies over `own_memory_` of `made`, so the two have to move together.
    Adopt(std::move(made.bitmap_), std::move(made.own_memory_));
}

void WinGDIPIPixmap::init(std::int32_t width, std::int32_t height, const PIPixmap*) {
    // The screen, and every drawing context, draw 32 bits with straight alpha.
    init(width, height, BitsPerPixel(kScreenFormat), {}, false, false);
}

void WinGDIPIPixmap::init(BitmapInfo info, std::span<const std::uint8_t> bits) {
    // Copies only: the rows are read, never written.
    init(info, std::span(const_cast<std::uint8_t*>(bits.data()), bits.size()), false);
}

// The colour count is ignored, so a shorter palette cannot be asked for here.
void WinGDIPIPixmap::Allocate(std::int32_t width, std::int32_t height, int depth, int) {
    init(width, height, depth, {}, false, false);
}

void WinGDIPIPixmap::ReleaseImage() {
    ReleaseBitmap();
    WinPIPixmap::ReleaseImage();
}

bool WinGDIPIPixmap::Copy(const PIPixmap& source) {
    if (&source == this) return true;
    // Built aside, so a failed conversion leaves the present picture alone. An empty result
    // empties this pixmap and counts as success.
    WinGDIPIPixmap made(source.GetWidth(), source.GetHeight(), source.GetDepth());
    if (!made.bitmap_) {
        ReleaseBitmap();
        return true;
    }
    CopyPicture(made, source);
    Adopt(std::move(made.bitmap_), std::move(made.own_memory_));
    return true;
}

PiRect WinGDIPIPixmap::CropToRect(const PiRect& area) {
    PiRect clipped = area;
    clipped.ClipTo(GetBounds());
    if (clipped == GetBounds() || !bitmap_) return clipped;

    // An area outside the picture, or a clone that fails, leaves the pixmap empty. The clipped
    // area is returned in either case.
    std::unique_ptr<Bitmap> part = clipped.IsEmpty() ? nullptr : bitmap_->Clone(clipped);
    if (part)
        Adopt(std::move(part), nullptr);
    else
        ReleaseBitmap();
    return clipped;
}

bool WinGDIPIPixmap::ConvertFromDIB(const BitmapInfo& info, std::span<const std::uint8_t> bits) {
    // Only a header without a depth that also comes without pixels is turned down with false.
    // Other unsuitable input throws from `init`.
    if (info.bit_count == 0 && bits.empty()) return false;
    init(info, bits);
    return true;
}

bool WinGDIPIPixmap::ConvertFromDIBInPlace(const BitmapInfo& info, std::span<std::uint8_t> bits) {
    if (info.bit_count == 0 && bits.empty()) return false;
    init(info, bits, true);
    return true;
}

std::int32_t WinGDIPIPixmap::GetWidth() const { return bitmap_ ? bitmap_->GetWidth() : 0; }

std::int32_t WinGDIPIPixmap::GetHeight() const { return bitmap_ ? bitmap_->GetHeight() : 0; }

int WinGDIPIPixmap::GetDepth() const { return bitmap_ ? BitsPerPixel(bitmap_->GetFormat()) : 0; }

PIPixmap::PixelFormatType WinGDIPIPixmap::GetPixelFormat() const {
    if (!bitmap_) return PixelFormatType::None;
    switch (bitmap_->GetFormat()) {
        case BitmapFormat::Indexed1: return PixelFormatType::Indexed1;
        case BitmapFormat::Indexed4: return PixelFormatType::Indexed4;
        case BitmapFormat::Indexed8: return PixelFormatType::Indexed8;
        case BitmapFormat::Rgb555: return PixelFormatType::Rgb555;
        case BitmapFormat::Rgb565: return PixelFormatType::Rgb565;
        case BitmapFormat::Argb1555: return PixelFormatType::Argb1555;
        case BitmapFormat::Rgb24: return PixelFormatType::Bgr24;
        case BitmapFormat::Rgb32: return PixelFormatType::Bgrx32;
        case BitmapFormat::Argb32: return PixelFormatType::Bgra32;
        default: break;
    }
    // Formats without a counterpart are reported by their depth, for instance any other 32-bit
    // layout as `Bgra32`.
    switch (GetDepth()) {
        case 16: return PixelFormatType::Rgb555;
        case 24: return PixelFormatType::Bgr24;
        case 32: return PixelFormatType::Bgra32;
        default: return PixelFormatType::None;
    }
}

bool WinGDIPIPixmap::BlendsWhenDrawn() const { return bitmap_ && HasAlphaChannel(bitmap_->GetFormat()); }

void WinGDIPIPixmap::LockPixels() const {
    // Locks are not counted here: a second call does nothing, and the first `UnlockPixels` ends
    // the lock.
    if (!bitmap_ || lock_) return;
    auto data = std::make_unique<BitmapData>();
    // Kept only on success, so after a failed lock the row accessors throw the assertion error
    // instead of reading.
    if (bitmap_->LockBits(*data) == GraphicsStatus::Ok) lock_ = std::move(data);
}

void WinGDIPIPixmap::UnlockPixels() const {
    if (!lock_) return;
    bitmap_->UnlockBits();
    lock_.reset();
}

std::uint8_t* WinGDIPIPixmap::GetPixels() { return lock_ ? lock_->scan0 : nullptr; }

// A missing lock throws, but a row outside the picture gives null, which callers have to check.
// The stride may be negative: with -12, row 1 starts 12 bytes before `scan0`.
const std::uint8_t* WinGDIPIPixmap::GetConstScanLine(std::int32_t row) const {
    Require(lock_ != nullptr);
    if (row < 0 || row >= lock_->height) return nullptr;
    return lock_->scan0 + std::ptrdiff_t{row} * lock_->stride;
}

// Throws for positions outside the picture. Below 8 bits the result is the byte that holds the
// pixel, shared with its neighbours: column 5 at depth 4 is in byte 2.
std::uint8_t* WinGDIPIPixmap::PixelAddress(std::int32_t row, std::int32_t column) const {
    const std::uint8_t* line = GetConstScanLine(row);
    Require(line != nullptr && column >= 0 && column < GetWidth());
    return const_cast<std::uint8_t*>(line) + std::ptrdiff_t{column} * GetDepth() / 8;
}

std::uint8_t& WinGDIPIPixmap::Channel(std::int32_t row, std::int32_t column, PixelByte byte) {
    // A held lock implies a bitmap, since `ReleaseBitmap` unlocks first, so `bitmap_` can be used
    // unchecked from here on.
    Require(lock_ != nullptr);
    const BitmapFormat format = bitmap_->GetFormat();
    // A reference can be handed out only where a channel fills a whole byte, which rules out
    // indexed and 16-bit pixels. Alpha needs a format that really stores it.
    const bool has_channel =
        format == BitmapFormat::Rgb24 || format == BitmapFormat::Rgb32 || format == BitmapFormat::Argb32;
    RequireFormat(has_channel && (byte != kAlphaByte || format == BitmapFormat::Argb32));
    return PixelAddress(row, column)[byte];
}

std::uint8_t& WinGDIPIPixmap::R(std::int32_t row, std::int32_t column) {
    return Channel(row, column, kRedByte);
}

std::uint8_t& WinGDIPIPixmap::G(std::int32_t row, std::int32_t column) {
    return Channel(row, column, kGreenByte);
}

std::uint8_t& WinGDIPIPixmap::B(std::int32_t row, std::int32_t column) {
    return Channel(row, column, kBlueByte);
}

std::uint8_t& WinGDIPIPixmap::A(std::int32_t row, std::int32_t column) {
    return Channel(row, column, kAlphaByte);
}

PixelColor WinGDIPIPixmap::GetRGB(std::int32_t row, std::int32_t column) const {
    std::uint32_t argb = kOpaque;
    // A position that the bitmap refuses gives a default colour, not an error.
    if (!bitmap_ || bitmap_->GetPixel(column, row, argb) != GraphicsStatus::Ok) return {};
    return UnpackArgb(argb).WithAlpha(PixelColor::kOpaque);
}

void WinGDIPIPixmap::SetRGB(std::int32_t row, std::int32_t column, PixelColor color) {
    if (!bitmap_) return;
    if (!IsIndexed()) {
        bitmap_->SetPixel(column, row, ArgbOf(color));
        return;
    }
    // An indexed bitmap takes the index of the nearest colour of its palette.
    if (std::uint8_t* line = bitmap_->Line(row); line != nullptr && column >= 0 && column < GetWidth())
        WriteIndex(line, column, GetDepth(), ColorTableFindIndex(color));
}

PixelColor WinGDIPIPixmap::GetRGBA(std::int32_t row, std::int32_t column) const {
    RequireFormat(GetDepth() == 32);
    const PixelColor color = LoadBgra(PixelAddress(row, column));
    // Without an alpha channel the fourth byte means nothing, so the pixel is reported as opaque.
    return bitmap_->GetFormat() == BitmapFormat::Rgb32 ? color.WithAlpha(PixelColor::kOpaque) : color;
}

void WinGDIPIPixmap::SetRGBA(std::int32_t row, std::int32_t column, PixelColor color) {
    RequireFormat(GetDepth() == 32);
    const bool keeps_alpha = bitmap_->GetFormat() != BitmapFormat::Rgb32;
    StoreBgra(PixelAddress(row, column), keeps_alpha ? color : color.WithAlpha(PixelColor::kOpaque));
}

std::uint32_t WinGDIPIPixmap::GetColorTableEntryCount() const {
    return bitmap_ && IsIndexed() ? static_cast<std::uint32_t>(bitmap_->GetPalette().size()) : 0;
}

std::optional<PixelColor> WinGDIPIPixmap::GetColorTableEntry(std::uint8_t index) const {
    if (index >= GetColorTableEntryCount()) return std::nullopt;
    return UnpackArgb(bitmap_->GetPalette()[index]).WithAlpha(PixelColor::kOpaque);
}

bool WinGDIPIPixmap::SetColorTableEntry(std::uint8_t index, PixelColor color) {
    if (index >= GetColorTableEntryCount()) return false;
    // The palette is changed in a copy and then set as a whole.
    std::vector<std::uint32_t> palette = bitmap_->GetPalette();
    palette[index] = ArgbOf(color);
    bitmap_->SetPalette(std::move(palette));
    return true;
}

void WinGDIPIPixmap::StretchBits(const PIPixmap& source, const PiRect& to, const PiRect& from,
                                 PITransferMode) {
    if (!bitmap_ || source.GetWidth() <= 0 || source.GetHeight() <= 0) return;
    // Declared first, so that the context is released on every way out, including a throw. It also
    // makes `graphics_` exist, which `ApplyInterpolationQuality` relies on.
    const GraphicsUse graphics(*this);
    const InterpolationMode previous = graphics->GetInterpolationMode();
    ApplyInterpolationQuality(quality_);
    const GraphicsStatus drawn = graphics->DrawImage(source, PiFRect::FromPiRect(to), from);
    // Others may hold the same context, so its mode is put back before a failure is thrown.
    graphics->SetInterpolationMode(previous);
    ThrowIfFailed(drawn);
}

void WinGDIPIPixmap::StretchBitsInterpolated(const PIPixmap& source, const PiRect& to, const PiRect& from,
                                             PITransferMode mode, InterpolationQuality quality) {
    // `StretchBits` takes its quality from the member, so the member is swapped for the call and
    // restored on success and on error alike.
    const InterpolationQuality stored = std::exchange(quality_, quality);
    try {
        StretchBits(source, to, from, mode);
    } catch (...) {
        quality_ = stored;
        throw;
    }
    quality_ = stored;
}

void WinGDIPIPixmap::Draw(PIPixmap& target, const PiRect& to, const PiRect& from, PITransferMode) const {
    if (!bitmap_) return;
    // Draws through a context of its own on the target. The stored quality of this pixmap plays no
    // part.
    Graphics graphics(target);
    ThrowIfFailed(graphics.DrawImage(*this, PiFRect::FromPiRect(to), from));
}

bool WinGDIPIPixmap::ReadPIPixmap(const FileSpec& file) { return WinPIPixmap::ReadPIPixmap(file); }

bool WinGDIPIPixmap::WritePIPixmap(const FileSpec& file) const { return WinPIPixmap::WritePIPixmap(file); }

void WinGDIPIPixmap::ImportFlat(std::span<const std::uint8_t> flat) { ImportPackDIB(flat); }

std::vector<std::uint8_t> WinGDIPIPixmap::ExportPackDIB() const {
    if (!bitmap_) return {};
    BitmapInfo info = BitmapInfo::For(GetWidth(), GetHeight(), GetDepth());
    // Stops at the shorter of the two tables. The fourth byte of a stored entry is reserved in a
    // bitmap file, hence the alpha of 0.
    for (std::size_t i = 0; i < info.color_table.size() && i < bitmap_->GetPalette().size(); ++i)
        info.color_table[i] = UnpackArgb(bitmap_->GetPalette()[i]).WithAlpha(0);
    std::vector<std::uint8_t> packed = PackedDibUtils::WriteInfo(info);
    const std::size_t header_size = packed.size();
    const std::size_t row_bytes = PackedDibUtils::GetRowBytes(GetWidth(), GetDepth());
    // The new bytes are zero, so the padding at the end of each row is too.
    packed.resize(header_size + row_bytes * GetHeight());

    // A bitmap file's 16-bit pixels are 5-5-5; other 16-bit layouts are converted.
    const BitmapFormat format = bitmap_->GetFormat();
    const bool converts =
        GetDepth() == 16 && format != BitmapFormat::Rgb555 && format != BitmapFormat::Argb1555;
    // Rounds up to whole bytes: 10 pixels at 1 bit use 2 bytes of a 4-byte row.
    const std::size_t used = (static_cast<std::size_t>(GetWidth()) * GetDepth() + 7) / 8;
    const PixLock lock(*this);
    for (std::int32_t y = 0; y < GetHeight(); ++y) {
        std::uint8_t* row = packed.data() + header_size + row_bytes * (GetHeight() - 1 - y);
        if (!converts) {
            std::memcpy(row, GetConstScanLine(y), used);
            continue;
        }
        for (std::int32_t x = 0; x < GetWidth(); ++x) {
            const PixelColor color = GetRGB(y, x);
            // Keeps the top five bits of each channel: 255, 128, 8 becomes 31, 16, 1 and is stored
            // as 0x7E01.
            StoreLittleEndian(
                row + 2 * x,
                static_cast<std::uint16_t>(color.red >> 3 << 10 | color.green >> 3 << 5 | color.blue >> 3));
        }
    }
    return packed;
}

Graphics& WinGDIPIPixmap::AcquireGraphics() {
    Require(bitmap_ != nullptr);
    // Tests the context, not the count, because `ReleaseBitmap` can drop the context while uses
    // are still counted.
    if (!graphics_) graphics_ = std::make_unique<Graphics>(*this);
    ++graphics_uses_;
    return *graphics_;
}

void WinGDIPIPixmap::ReleaseGraphics() {
    if (graphics_uses_ == 0) return;
    if (--graphics_uses_ == 0) graphics_.reset();
}

void WinGDIPIPixmap::ApplyInterpolationQuality(InterpolationQuality quality) {
    // Without a context there is nothing to set, and the quality is not remembered.
    if (graphics_) graphics_->SetInterpolationMode(ModeOf(quality));
}

void WinGDIPIPixmap::ReleaseBitmap() {
    // The order matters: unlocking needs the bitmap, the context draws into it, and the bitmap may
    // lie over `own_memory_`. The use count stays, because holders will still call
    // `ReleaseGraphics`.
    UnlockPixels();
    graphics_.reset();
    bitmap_.reset();
    own_memory_.reset();
    top_row_first_ = false;
}
