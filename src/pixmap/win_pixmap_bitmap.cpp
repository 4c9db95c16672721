/*
 * Builds, replaces, reads, draws and exports pixmaps whose pixels lie in a `Bitmap`. New pictures
 * are assembled completely, often in a temporary pixmap, and only then handed to `Adopt`, which
 * drops the old image, so a failure on the way leaves the old one in place. All of this works on
 * the shared state in `drawn_`: the bitmap, the memory under it, the lock and the counted drawing
 * context. Direct access to rows and pixel bytes goes through the lock, and drawing into the
 * pixmap goes through the shared context.
 */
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
#include "pixmap/win_pixmap.h"

namespace {

constexpr std::int32_t kInvalidPixelFormat = 2000;
constexpr std::uint32_t kOpaque = 0xFF000000;

// Raises the assertion error for broken preconditions; `RequireFormat` raises an OS error instead,
// for a pixel format that lacks what is asked of it.
void Require(bool condition) {
    if (!condition) QK_X::ThrowQKErr(QK_X::kAssertionCode);
}

void RequireFormat(bool suitable) {
    if (!suitable) QK_X::ThrowOSErr(kInvalidPixelFormat);
}

// The colour's own alpha is ignored and the result is opaque: red 1, green 2, blue 3 give
// 0xFF010203.
std::uint32_t ArgbOf(PixelColor color) {
    return kOpaque | std::uint32_t{color.red} << 16 | std::uint32_t{color.green} << 8 | color.blue;
}

/// The engine's interpolation qualities, and the drawing modes they select.
InterpolationMode ModeOf(InterpolationQuality quality) {
    const auto value = static_cast<std::int32_t>(quality);
    // Qualities 2 to 8 select modes 1 to 7, so 5 selects mode 4; any other value falls back to the
    // default mode instead of being cast.
    if (value < 2 || value > 8) return InterpolationMode::Default;
    return static_cast<InterpolationMode>(value - 1);
}

/// The format of the rows of a device-independent bitmap, as they are.
BitmapFormat FormatOfHeader(const BitmapInfo& header) {
    switch (header.bit_count) {
        case 16: {
            // Only a red mask of 0xF800, the first four bytes of the extension, marks 5-6-5. The
            // size is checked before the load, and a header without masks counts as 5-5-5.
            const bool is_565 = header.compression == BitmapInfo::Compression::BitFields &&
                                header.extension.size() >= 4 &&
                                LoadLittleEndian<std::uint32_t>(header.extension.data()) == 0xF800;
            return is_565 ? BitmapFormat::Rgb565 : BitmapFormat::Rgb555;
        }
        case 32: return BitmapFormat::Rgb32;
        default: return FormatOfDepth(header.bit_count);
    }
}

std::vector<std::uint32_t> PaletteOf(const BitmapInfo& header) {
    std::vector<std::uint32_t> palette;
    // Entries are made opaque whatever their fourth byte holds; `ExportBitmap` writes that byte as
    // 0.
    for (const PixelColor entry : header.color_table) palette.push_back(ArgbOf(entry));
    return palette;
}

void WriteIndex(std::uint8_t* line, std::int32_t column, int depth, std::uint8_t index) {
    // Several pixels can share a byte: at depth 4, column 5 lies in byte 20 / 8 = 2. The byte is
    // read, changed and written back so that its other pixels keep their indexes.
    std::uint8_t& byte = line[column * depth / 8];
    byte = WithPackedIndex(byte, column, depth, index);
}

/// Makes `target` hold the picture of `source`, which has its size: indexes and palette as they are, other
/// pixels converted to the target's format.
void CopyPicture(WinPIPixmap& target, const PIPixmap& source) {
    // Both pictures stay locked for the whole copy, because reading and writing indexes or rows
    // needs the lock. The locks end on return, before a caller moves the target's bitmap away.
    const PixLock source_lock(source);
    const PixLock target_lock(target);
    if (!target.IsIndexed() || !source.IsIndexed()) {
        StretchPixels(target, source, target.GetBounds(), source.GetBounds());
        return;
    }
    // The counter is wider than the index because a table can have 256 entries, a count that a
    // byte can't reach.
    for (std::uint32_t i = 0; i < source.GetColorTableEntryCount(); ++i) {
        const auto index = static_cast<std::uint8_t>(i);
        target.SetColorTableEntry(index, source.GetColorTableEntry(index).value_or(PixelColor{}));
    }
    for (std::int32_t y = 0; y < target.GetHeight(); ++y) {
        // Target rows go by picture line, but the source may be in DIB memory with another row
        // order, so only the source's row is translated with `RowOfLine`.
        for (std::int32_t x = 0; x < target.GetWidth(); ++x)
            target.SetIndex(y, x, source.GetIndex(source.RowOfLine(y), x));
    }
}

}  // namespace

WinPIPixmap::WinPIPixmap(InBitmap) : drawn_(std::make_unique<BitmapImage>()) {}

// Delegating first means `drawn_` exists before `InitBitmap` uses it. It also means the destructor
// runs if the body throws.
WinPIPixmap::WinPIPixmap(InBitmap, std::int32_t width, std::int32_t height, int depth,
                         std::span<std::uint8_t> bits, bool use_bits, bool bits_bottom_up)
    : WinPIPixmap(kInBitmap) {
    InitBitmap(width, height, depth, bits, use_bits, bits_bottom_up);
}

WinPIPixmap::WinPIPixmap(InBitmap, const BitmapInfo& header, std::span<std::uint8_t> bits, bool use_bits)
    : WinPIPixmap(kInBitmap) {
    InitBitmap(header, bits, use_bits);
}

WinPIPixmap::WinPIPixmap(InBitmap, std::int32_t width, std::int32_t height, const PIPixmap*)
    : WinPIPixmap(kInBitmap) {
    // The screen, and every drawing context, draw 32 bits with straight alpha.
    InitBitmap(width, height, BitsPerPixel(kScreenFormat), {}, false, false);
}

// A null bitmap throws. No separate memory is recorded, so whatever lies under the bitmap is the
// bitmap's own concern or its lender's.
WinPIPixmap::WinPIPixmap(InBitmap, std::unique_ptr<Bitmap> bitmap) : WinPIPixmap(kInBitmap) {
    Require(bitmap != nullptr);
    Adopt(std::move(bitmap), nullptr);
}

// The copy gets memory of its own even when `other` uses the caller's rows. The quality is carried
// over, but the lock, the drawing context and its count are not. New memory runs top line first,
// so `top_row_first` starts out false in the copy.
WinPIPixmap::WinPIPixmap(const WinPIPixmap& other)
    : PIPixmap(other), image_(other.image_ ? std::make_unique<DibImage>(*other.image_) : nullptr) {
    if (!other.drawn_) return;
    drawn_ = std::make_unique<BitmapImage>();
    drawn_->quality = other.drawn_->quality;
    CopyIntoBitmap(other);
}

// Both pointers leave `other`, which then counts as an empty pixmap in DIB memory, whichever
// storage it had.
WinPIPixmap::WinPIPixmap(WinPIPixmap&& other) noexcept = default;

WinPIPixmap& WinPIPixmap::operator=(const WinPIPixmap& other) {
    // The copy is finished before anything here changes, so a copy that throws leaves this pixmap
    // as it was. The storage becomes that of `other`.
    if (this != &other) *this = WinPIPixmap(other);
    return *this;
}

WinPIPixmap& WinPIPixmap::operator=(WinPIPixmap&& other) noexcept {
    if (this != &other) {
        // Released explicitly so that locked rows are unlocked through the bitmap; destroying the
        // old `BitmapImage` alone would only drop the lock record.
        if (drawn_) ReleaseBitmap();
        image_ = std::move(other.image_);
        drawn_ = std::move(other.drawn_);
    }
    return *this;
}

WinPIPixmap::~WinPIPixmap() {
    if (drawn_) ReleaseBitmap();
}

std::int32_t WinPIPixmap::OwnStride(std::int32_t width, int depth) {
    // Computed in 64 bits so that the product can't overflow before rounding. Width 5 at depth 24
    // takes 15 bytes, rounded up to 16; width 10 at depth 1 takes a byte a pixel, so 12.
    return static_cast<std::int32_t>((std::int64_t{width} * std::max(1, depth / 8) + 3) / 4 * 4);
}

// Takes over a bitmap that must not be null, with `memory` null unless the pixmap itself has to
// keep the pixels alive. The old lock, context and bitmap go first, since they belong together;
// the quality and the count of context uses stay.
void WinPIPixmap::Adopt(std::unique_ptr<Bitmap> bitmap, std::unique_ptr<std::uint8_t[]> memory) {
    ReleaseBitmap();
    drawn_->bitmap = std::move(bitmap);
    drawn_->own_memory = std::move(memory);
    drawn_->top_row_first = drawn_->bitmap->GetStride() < 0;
}

// `made` must be unlocked and ends up empty. Were it still locked, its destructor would try to
// unlock through the bitmap it has just given away.
void WinPIPixmap::AdoptFrom(WinPIPixmap& made) {
    Adopt(std::move(made.drawn_->bitmap), std::move(made.drawn_->own_memory));
}

void WinPIPixmap::InitBitmap(std::int32_t width, std::int32_t height, int depth, std::span<std::uint8_t> bits,
                             bool use_bits, bool bits_bottom_up) {
    const BitmapFormat format = FormatOfDepth(depth);
    // The height may be negative here but the width may not. Both extents are bounded before any
    // size is computed from them.
    Require(format != BitmapFormat::Undefined && width >= 0 && width <= PackedDibUtils::kLargestExtent &&
            std::abs(height) <= PackedDibUtils::kLargestExtent);
    // A negative height keeps the memory bottom line first, as a pixmap re-made in its own orientation asks.
    if (height < 0) {
        // The sign toggles the order rather than setting it, so a negative height together with
        // `bits_bottom_up` means top line first again.
        height = -height;
        bits_bottom_up = !bits_bottom_up;
    }
    if (width == 0 || height == 0) {
        ReleaseBitmap();
        return;
    }

    const std::int32_t stride = OwnStride(width, depth);
    const std::size_t size = static_cast<std::size_t>(stride) * height;
    const std::ptrdiff_t last_line = std::ptrdiff_t{height - 1} * stride;
    // The rows must be complete at `OwnStride`, since they are used or copied at that stride
    // without further checks.
    Require(bits.empty() || bits.size() >= size);

    if (!bits.empty() && use_bits) {
        std::uint8_t* scan0 = bits_bottom_up ? bits.data() + last_line : bits.data();
        std::unique_ptr<Bitmap> bitmap =
            Bitmap::Over(width, height, bits_bottom_up ? -stride : stride, format, scan0);
        Require(bitmap != nullptr);
        Adopt(std::move(bitmap), nullptr);
        return;
    }

    // The parentheses zero the pixels, which is the picture when no bits are given. A failed
    // allocation returns null and so becomes the assertion error instead of `std::bad_alloc`.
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
    // The bitmap only lies over `memory`, so the two are handed on together.
    Adopt(std::move(bitmap), std::move(memory));
}

void WinPIPixmap::InitBitmap(const BitmapInfo& header, std::span<std::uint8_t> bits, bool use_bits) {
    const BitmapFormat format = FormatOfHeader(header);
    const std::int32_t width = header.width;
    const std::int32_t height = std::abs(header.height);
    Require(format != BitmapFormat::Undefined && width >= 0 && width <= PackedDibUtils::kLargestExtent &&
            height <= PackedDibUtils::kLargestExtent);
    // Rows here have the packed layout of a device-independent bitmap, not that of `OwnStride`: 10
    // pixels at depth 1 take 4 bytes instead of 12.
    const auto row_bytes = static_cast<std::int32_t>(PackedDibUtils::GetRowBytes(width, header.bit_count));
    Require(bits.empty() || bits.size() >= static_cast<std::size_t>(row_bytes) * height);

    if (width == 0 || height == 0) {
        ReleaseBitmap();
        return;
    }

    // A positive height stores the bottom line first.
    const bool bottom_up = header.height > 0;
    // Lays a bitmap over the caller's rows without copying them. It serves both as the image
    // itself when the bits are used in place and as a view to read from when they are copied; it
    // is called only when there are bits.
    const auto over_bits = [&] {
        std::uint8_t* scan0 = bottom_up ? bits.data() + std::ptrdiff_t{height - 1} * row_bytes : bits.data();
        std::unique_ptr<Bitmap> bitmap =
            Bitmap::Over(width, height, bottom_up ? -row_bytes : row_bytes, format, scan0);
        Require(bitmap != nullptr);
        if (IsIndexedFormat(format)) ThrowIfFailed(bitmap->SetPalette(PaletteOf(header)));
        return bitmap;
    };

    if (!bits.empty() && use_bits) {
        Adopt(over_bits(), nullptr);
        return;
    }

    const int depth = header.bit_count;
    // The new picture is built apart from this pixmap, top line first in memory of its own, and
    // adopted once it is complete.
    WinPIPixmap made(kInBitmap, width, height, depth);
    if (bits.empty()) {
        if (made.IsIndexed()) ThrowIfFailed(made.drawn_->bitmap->SetPalette(PaletteOf(header)));
    } else if (depth >= 24) {
        // Copied byte for byte, so that a fourth byte of alpha survives the way through a bitmap file.
        const std::unique_ptr<Bitmap> picture = over_bits();
        // Goes line by line because the two memories may run in opposite orders. Only the pixel
        // bytes are copied, not the padding.
        for (std::int32_t y = 0; y < height; ++y)
            std::memcpy(made.drawn_->bitmap->Line(y), picture->Line(y),
                        static_cast<std::size_t>(width) * depth / 8);
    } else {
        // Lower depths can't be copied by row: indexes are packed at a different stride, and a
        // 16-bit layout may differ from the one `FormatOfDepth` chooses, so the pixels go through
        // `CopyPicture`.
        const WinPIPixmap picture(kInBitmap, over_bits());
        CopyPicture(made, picture);
    }
    AdoptFrom(made);
}

// Replaces the image with one of the source's size and depth, in new memory. It needs `drawn_` to
// exist, reports failure by throwing, and returns true otherwise.
bool WinPIPixmap::CopyIntoBitmap(const PIPixmap& source) {
    WinPIPixmap made(kInBitmap, source.GetWidth(), source.GetHeight(), source.GetDepth());
    // A source with a zero extent yields no bitmap, so this pixmap becomes empty as well.
    if (!made.drawn_->bitmap) {
        ReleaseBitmap();
        return true;
    }
    CopyPicture(made, source);
    AdoptFrom(made);
    return true;
}

PiRect WinPIPixmap::CropBitmap(const PiRect& clipped) {
    if (!drawn_->bitmap) return clipped;
    // The part is cloned before `Adopt` or `ReleaseBitmap` frees the old memory. An empty area, or
    // a clone that fails, leaves the pixmap empty.
    std::unique_ptr<Bitmap> part = clipped.IsEmpty() ? nullptr : drawn_->bitmap->Clone(clipped);
    if (part)
        Adopt(std::move(part), nullptr);
    else
        ReleaseBitmap();
    return clipped;
}

PIPixmap::PixelFormatType WinPIPixmap::BitmapPixelFormat() const {
    if (!drawn_->bitmap) return PixelFormatType::None;
    // The 24 and 32-bit names change because the engine names them by byte order in memory, which
    // is blue first.
    switch (drawn_->bitmap->GetFormat()) {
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
    // Bitmap formats without a counterpart above are reported by depth alone, so any other 32-bit
    // format counts as `Bgra32`.
    switch (GetDepth()) {
        case 16: return PixelFormatType::Rgb555;
        case 24: return PixelFormatType::Bgr24;
        case 32: return PixelFormatType::Bgra32;
        default: return PixelFormatType::None;
    }
}

// Locks don't nest: a second call changes nothing and a single `UnlockPixels` ends the lock. A
// refused lock is not reported here; the pixmap stays unlocked, and row access then throws.
void WinPIPixmap::LockPixels() const {
    if (!drawn_ || !drawn_->bitmap || drawn_->lock) return;
    auto data = std::make_unique<BitmapData>();
    if (drawn_->bitmap->LockBits(*data) == GraphicsStatus::Ok) drawn_->lock = std::move(data);
}

bool WinPIPixmap::PixelsLocked() const { return drawn_ && drawn_->lock != nullptr; }

void WinPIPixmap::UnlockPixels() const {
    if (!drawn_ || !drawn_->lock) return;
    const GraphicsStatus unlocked = drawn_->bitmap->UnlockBits();
    // The record is dropped before the status is checked, so that a failed unlock doesn't leave
    // the pixmap counting as locked.
    drawn_->lock.reset();
    ThrowIfFailed(unlocked);
}

std::uint8_t* WinPIPixmap::GetPixels() {
    if (!drawn_) return GetScanLine(0);
    // In a `Bitmap` this is the top picture line, from which a negative stride leads backwards
    // through memory.
    return drawn_->lock ? drawn_->lock->scan0 : nullptr;
}

// Throws while unlocked, but returns null for a row outside the picture.
const std::uint8_t* WinPIPixmap::BitmapLine(std::int32_t row) const {
    const BitmapData* lock = drawn_->lock.get();
    Require(lock != nullptr);
    if (row < 0 || row >= lock->height) return nullptr;
    // The signed offset lets a negative stride work: with stride -16, row 2 starts 32 bytes before
    // `scan0`.
    return lock->scan0 + std::ptrdiff_t{row} * lock->stride;
}

std::uint8_t* WinPIPixmap::BitmapPixelAddress(std::int32_t row, std::int32_t column) const {
    const std::uint8_t* line = BitmapLine(row);
    Require(line != nullptr && column >= 0 && column < GetWidth());
    // Below 8 bits this is the byte that holds the pixel together with its neighbours: column 10
    // at depth 1 gives byte 1.
    return const_cast<std::uint8_t*>(line) + std::ptrdiff_t{column} * GetDepth() / 8;
}

std::uint8_t& WinPIPixmap::BitmapChannel(std::int32_t row, std::int32_t column, PixelByte byte) {
    // Checked first because a lock implies a bitmap, which the next line dereferences.
    Require(drawn_->lock != nullptr);
    const BitmapFormat format = drawn_->bitmap->GetFormat();
    const bool has_channel =
        format == BitmapFormat::Rgb24 || format == BitmapFormat::Rgb32 || format == BitmapFormat::Argb32;
    // Only these formats give each channel a whole byte to refer to, and only `Argb32` has a
    // fourth byte that means alpha.
    RequireFormat(has_channel && (byte != kAlphaByte || format == BitmapFormat::Argb32));
    return BitmapPixelAddress(row, column)[byte];
}

PixelColor WinPIPixmap::BitmapRGB(std::int32_t row, std::int32_t column) const {
    std::uint32_t argb = kOpaque;
    // Works without the lock. An empty pixmap or a failed read gives a default colour instead of
    // an error.
    if (!drawn_->bitmap || drawn_->bitmap->GetPixel(column, row, argb) != GraphicsStatus::Ok) return {};
    return UnpackArgb(argb).WithAlpha(PixelColor::kOpaque);
}

void WinPIPixmap::SetBitmapRGB(std::int32_t row, std::int32_t column, PixelColor color) {
    Bitmap* bitmap = drawn_->bitmap.get();
    if (bitmap == nullptr) return;
    // A place outside the picture is no pixel of it, in either kind of bitmap.
    if (!IsIndexed()) {
        // Writing also makes the pixel opaque, since `ArgbOf` ignores the alpha of `color`.
        if (column >= 0 && column < GetWidth() && row >= 0 && row < GetHeight())
            ThrowIfFailed(bitmap->SetPixel(column, row, ArgbOf(color)));
        return;
    }
    // An indexed bitmap takes the index of the nearest colour of its palette.
    if (std::uint8_t* line = bitmap->Line(row); line != nullptr && column >= 0 && column < GetWidth())
        WriteIndex(line, column, GetDepth(), ColorTableFindIndex(color));
}

PixelColor WinPIPixmap::BitmapRGBA(std::int32_t row, std::int32_t column) const {
    RequireFormat(GetDepth() == 32);
    const PixelColor color = LoadBgra(BitmapPixelAddress(row, column));
    // The fourth byte of `Rgb32` is not alpha, so whatever it holds is read as opaque;
    // `SetBitmapRGBA` stores it as opaque too.
    return drawn_->bitmap->GetFormat() == BitmapFormat::Rgb32 ? color.WithAlpha(PixelColor::kOpaque) : color;
}

void WinPIPixmap::SetBitmapRGBA(std::int32_t row, std::int32_t column, PixelColor color) {
    RequireFormat(GetDepth() == 32);
    const bool keeps_alpha = drawn_->bitmap->GetFormat() != BitmapFormat::Rgb32;
    StoreBgra(BitmapPixelAddress(row, column), keeps_alpha ? color : color.WithAlpha(PixelColor::kOpaque));
}

std::uint32_t WinPIPixmap::BitmapColorCount() const {
    const Bitmap* bitmap = drawn_->bitmap.get();
    // Zero for bitmaps without a palette, so the index checks in `BitmapColor` and
    // `SetBitmapColor` also cover empty and unindexed ones.
    return bitmap != nullptr && IsIndexed() ? static_cast<std::uint32_t>(bitmap->GetPalette().size()) : 0;
}

std::optional<PixelColor> WinPIPixmap::BitmapColor(std::uint8_t index) const {
    if (index >= BitmapColorCount()) return std::nullopt;
    return UnpackArgb(drawn_->bitmap->GetPalette()[index]).WithAlpha(PixelColor::kOpaque);
}

bool WinPIPixmap::SetBitmapColor(std::uint8_t index, PixelColor color) {
    if (index >= BitmapColorCount()) return false;
    // The palette is changed in a copy and set again as a whole; the entry becomes opaque.
    std::vector<std::uint32_t> palette = drawn_->bitmap->GetPalette();
    palette[index] = ArgbOf(color);
    return drawn_->bitmap->SetPalette(std::move(palette)) == GraphicsStatus::Ok;
}

void WinPIPixmap::StretchBitmap(const PIPixmap& source, const PiRect& to, const PiRect& from) {
    if (!drawn_->bitmap || source.GetWidth() <= 0 || source.GetHeight() <= 0) return;
    // Taken before the quality is applied, because `ApplyInterpolationQuality` does nothing
    // without a context. If someone already holds the context, this is the same one, and its clip
    // applies to the drawing.
    const GraphicsUse graphics(*this);
    const InterpolationMode previous = graphics->GetInterpolationMode();
    ApplyInterpolationQuality(drawn_->quality);
    const GraphicsStatus drawn = graphics->DrawImage(source, PiFRect::FromPiRect(to), from);
    // The context may be shared, so its mode is put back for the other holders, and before the
    // throw so that a failed drawing restores it too.
    graphics->SetInterpolationMode(previous);
    ThrowIfFailed(drawn);
}

void WinPIPixmap::DrawBitmap(PIPixmap& target, const PiRect& to, const PiRect& from) const {
    if (!drawn_->bitmap) return;
    // A context for this one call, separate from the one `target` may share; the stored quality of
    // this pixmap is not applied to it.
    Graphics graphics(target);
    ThrowIfFailed(graphics.DrawImage(*this, PiFRect::FromPiRect(to), from));
}

std::vector<std::uint8_t> WinPIPixmap::ExportBitmap() const {
    const Bitmap* bitmap = drawn_->bitmap.get();
    if (bitmap == nullptr) return {};
    BitmapInfo info = BitmapInfo::For(GetWidth(), GetHeight(), GetDepth());
    // Stops at the shorter of the two tables, since the bitmap's palette may have fewer entries
    // than the header provides for the depth.
    for (std::size_t i = 0; i < info.color_table.size() && i < bitmap->GetPalette().size(); ++i)
        info.color_table[i] = UnpackArgb(bitmap->GetPalette()[i]).WithAlpha(0);
    std::vector<std::uint8_t> packed = PackedDibUtils::WriteInfo(info);
    const std::size_t header_size = packed.size();
    const std::size_t row_bytes = PackedDibUtils::GetRowBytes(GetWidth(), GetDepth());
    // The added bytes are zero, so the padding that the row copies below leave alone stays zero.
    packed.resize(header_size + row_bytes * GetHeight());

    // A bitmap file's 16-bit pixels are 5-5-5; other 16-bit layouts are converted.
    const BitmapFormat format = bitmap->GetFormat();
    const bool converts =
        GetDepth() == 16 && format != BitmapFormat::Rgb555 && format != BitmapFormat::Argb1555;
    // Bytes of a row that hold pixels, rounded up: 10 pixels at depth 1 use 2 of the row's 4
    // bytes.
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
            // Keeps the top five bits of each channel: red 200, green 100, blue 50 become 25, 12
            // and 6, stored as 25600 + 384 + 6 = 25990.
            StoreLittleEndian(
                row + 2 * x,
                static_cast<std::uint16_t>(color.red >> 3 << 10 | color.green >> 3 << 5 | color.blue >> 3));
        }
    }
    return packed;
}

Bitmap* WinPIPixmap::GetBitmap() const { return drawn_ ? drawn_->bitmap.get() : nullptr; }

const BitmapData* WinPIPixmap::GetBitmapData() const { return drawn_ ? drawn_->lock.get() : nullptr; }

InterpolationQuality WinPIPixmap::GetInterpolationQuality() const {
    return drawn_ ? drawn_->quality : InterpolationQuality::Default;
}

Graphics& WinPIPixmap::AcquireGraphics() {
    Require(drawn_ && drawn_->bitmap != nullptr);
    // The context is made over this very object, which is why the pixmap must stay where it is
    // while in use. The use is counted only afterwards, so a constructor that throws leaves the
    // count unchanged.
    if (!drawn_->graphics) drawn_->graphics = std::make_unique<Graphics>(*this);
    ++drawn_->graphics_uses;
    return *drawn_->graphics;
}

void WinPIPixmap::ReleaseGraphics() {
    // A release without a counted use does nothing. The count may also outlast the context,
    // because `ReleaseBitmap` drops only the latter.
    if (!drawn_ || drawn_->graphics_uses == 0) return;
    if (--drawn_->graphics_uses == 0) drawn_->graphics.reset();
}

// Changes only the current context; the stored quality, which `StretchBitmap` applies for each
// drawing, stays the same.
void WinPIPixmap::ApplyInterpolationQuality(InterpolationQuality quality) {
    if (drawn_ && drawn_->graphics) drawn_->graphics->SetInterpolationMode(ModeOf(quality));
}

void WinPIPixmap::ReleaseBitmap() {
    if (!drawn_) {
        image_.reset();
        return;
    }
    // Order matters: unlocking needs the bitmap, the context draws into the bitmap, and the bitmap
    // lies over the memory. `drawn_` itself stays, with its quality and use count, so the pixmap
    // keeps its kind of storage.
    UnlockPixels();
    drawn_->graphics.reset();
    drawn_->bitmap.reset();
    drawn_->own_memory.reset();
    drawn_->top_row_first = false;
}
