#include "surfaces/surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/errors/qk_x.h"
#include "core/errors/surface_messages.h"
#include "pixmap/graphics.h"
#include "pixmap/packed_dib.h"
#include "pixmap/win_pixmap.h"

namespace DidedSurface {
namespace {

struct FormatPair {
    SurfaceFormat surface;
    BitmapFormat bitmap;
};

constexpr FormatPair kFormats[] = {
    {SurfaceFormat::Indexed1, BitmapFormat::Indexed1}, {SurfaceFormat::Indexed4, BitmapFormat::Indexed4},
    {SurfaceFormat::Indexed8, BitmapFormat::Indexed8}, {SurfaceFormat::Rgb555, BitmapFormat::Rgb555},
    {SurfaceFormat::Argb1555, BitmapFormat::Argb1555}, {SurfaceFormat::Rgb565, BitmapFormat::Rgb565},
    {SurfaceFormat::Bgr24, BitmapFormat::Rgb24},       {SurfaceFormat::Bgra32, BitmapFormat::Argb32},
    {SurfaceFormat::Bgrx32, BitmapFormat::Rgb32},
};

/// Rows of memory are kept at multiples of four bytes.
constexpr std::int32_t kRowAlignment = 4;

/// Moves a row step away from zero to the next multiple of four.
std::int32_t Aligned(std::int32_t step) {
    const std::int32_t size = (std::abs(step) + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    return step < 0 ? -size : size;
}

/// The bytes that a row's pixels fill.
std::int32_t RowBytes(std::int32_t width, int bits_per_pixel) {
    return static_cast<std::int32_t>((std::int64_t{width} * bits_per_pixel + 7) / 8);
}

[[noreturn]] void ThrowInvalidUse() { QK_X::ThrowDVDErr(msg::kInvalidSurfaceUse); }

/// The geometry that a set-up asks for, once its height and step are settled.
struct Layout {
    std::int32_t height;
    std::int32_t given_step;    ///< Between the caller's rows.
    std::int32_t aligned_step;  ///< Between the surface's rows.
    std::int32_t row_bytes;

    std::size_t Size() const { return static_cast<std::size_t>(std::abs(aligned_step)) * height; }
    /// What the caller's memory must hold for its rows to be read.
    std::size_t GivenSize() const {
        return height == 0 ? 0 : static_cast<std::size_t>(std::abs(given_step)) * (height - 1) + row_bytes;
    }
};

Layout LayoutOf(std::int32_t width, std::int32_t height, int bits_per_pixel, std::int32_t row_step) {
    if (width < 0 || width > PackedDibUtils::kLargestExtent ||
        std::abs(height) > PackedDibUtils::kLargestExtent)
        ThrowInvalidUse();
    const std::int32_t row_bytes = RowBytes(width, bits_per_pixel);
    std::int32_t step = row_step == 0 ? row_bytes : row_step;
    if (height < 0) {
        height = -height;
        if (step > 0) step = -step;
    }
    if (std::abs(step) < row_bytes) ThrowInvalidUse();
    return {height, step, Aligned(step), row_bytes};
}

/// Copies the caller's rows, in memory order, into rows of the aligned step.
std::unique_ptr<std::uint8_t[]> CopyRows(std::span<const std::uint8_t> bits, const Layout& layout) {
    if (bits.size() < layout.GivenSize()) ThrowInvalidUse();
    auto copy = std::make_unique<std::uint8_t[]>(layout.Size());
    if (layout.given_step == layout.aligned_step && bits.size() >= layout.Size()) {
        std::memcpy(copy.get(), bits.data(), layout.Size());
        return copy;
    }
    const std::size_t from_step = std::abs(layout.given_step);
    const std::size_t to_step = std::abs(layout.aligned_step);
    for (std::int32_t row = 0; row < layout.height; ++row)
        std::memcpy(copy.get() + row * to_step, bits.data() + row * from_step, layout.row_bytes);
    return copy;
}

/// The memory that a mode gives the rows; `owned` receives what the surface is to own. A mode outside the
/// named ones gives none.
std::uint8_t* MemoryFor(const Layout& layout, std::span<std::uint8_t> bits, MemoryMode mode,
                        std::unique_ptr<std::uint8_t[]>& owned) {
    switch (mode) {
        case MemoryMode::Allocate:
            owned = std::make_unique<std::uint8_t[]>(layout.Size());
            return owned.get();
        case MemoryMode::Copy: owned = CopyRows(bits, layout); return owned.get();
        case MemoryMode::Adopt:
            // Adopting needs the owning form of the memory.
            ThrowInvalidUse();
        case MemoryMode::Use:
            if (layout.given_step != layout.aligned_step) QK_X::ThrowDVDErr(msg::kSurfaceUnimplemented);
            if (bits.size() < layout.Size()) ThrowInvalidUse();
            return bits.data();
    }
    return nullptr;
}

}  // namespace

int BitsPerPixel(SurfaceFormat format) {
    return static_cast<int>(static_cast<std::uint32_t>(format) >> 8 & 0xFF);
}

SurfaceFormat FormatOfDepth(int bits_per_pixel) {
    switch (bits_per_pixel) {
        case 1: return SurfaceFormat::Indexed1;
        case 2: return SurfaceFormat::Indexed2;
        case 4: return SurfaceFormat::Indexed4;
        case 8: return SurfaceFormat::Indexed8;
        case 16: return SurfaceFormat::Rgb565;
        case 24: return SurfaceFormat::Bgr24;
        case 32: return SurfaceFormat::Bgra32;
        default: return SurfaceFormat::None;
    }
}

BitmapFormat ToBitmapFormat(SurfaceFormat format) {
    for (const FormatPair& pair : kFormats) {
        if (pair.surface == format) return pair.bitmap;
    }
    return BitmapFormat::Undefined;
}

SurfaceFormat FromBitmapFormat(BitmapFormat format) {
    for (const FormatPair& pair : kFormats) {
        if (pair.bitmap == format) return pair.surface;
    }
    return SurfaceFormat::None;
}

BaseSurface::~BaseSurface() { BaseSurface::FreeBuffers(); }

void BaseSurface::SetUp(std::int32_t width, std::int32_t height, SurfaceFormat format,
                        std::span<std::uint8_t> bits, std::int32_t row_step, MemoryMode mode) {
    // Everything is checked before the present memory is let go.
    const Layout layout = LayoutOf(width, height, BitsPerPixel(format), row_step);
    std::unique_ptr<std::uint8_t[]> owned;
    std::uint8_t* memory = layout.Size() > 0 ? MemoryFor(layout, bits, mode, owned) : nullptr;
    Keep(width, layout.height, layout.aligned_step, format, std::move(owned), memory);
}

void BaseSurface::SetUp(std::int32_t width, std::int32_t height, SurfaceFormat format,
                        std::unique_ptr<std::uint8_t[]> bits, std::size_t size, std::int32_t row_step) {
    const Layout layout = LayoutOf(width, height, BitsPerPixel(format), row_step);
    if (layout.Size() > 0 && (layout.given_step != layout.aligned_step || size < layout.Size()))
        bits = CopyRows({bits.get(), size}, layout);
    std::uint8_t* memory = layout.Size() > 0 ? bits.get() : nullptr;
    Keep(width, layout.height, layout.aligned_step, format, std::move(bits), memory);
}

void BaseSurface::Keep(std::int32_t width, std::int32_t height, std::int32_t row_step, SurfaceFormat format,
                       std::unique_ptr<std::uint8_t[]> owned, std::uint8_t* memory) {
    FreeBuffers();
    format_ = format;
    width_ = width;
    height_ = height;
    row_step_ = row_step;
    bits_per_pixel_ = BitsPerPixel(format);
    owned_ = std::move(owned);
    if (memory != nullptr) Place(memory);
}

void BaseSurface::SetUpByDepth(std::int32_t width, std::int32_t height, int bits_per_pixel,
                               std::span<std::uint8_t> bits, std::int32_t row_step, MemoryMode mode) {
    SetUp(width, height, FormatOfDepth(bits_per_pixel), bits, row_step, mode);
}

void BaseSurface::Place(std::uint8_t* memory) {
    first_row_ = row_step_ >= 0 ? memory : memory + std::ptrdiff_t{height_ - 1} * -row_step_;
}

void BaseSurface::SetTopDown(bool top_down) {
    if (IsTopDown() == top_down) return;
    if (first_row_ != nullptr) first_row_ += std::ptrdiff_t{height_ - 1} * row_step_;
    row_step_ = -row_step_;
}

void BaseSurface::Unlock() {
    if (lock_count_ >= 1) --lock_count_;
}

std::uint8_t* BaseSurface::GetRow(std::int32_t row) const {
    if (first_row_ == nullptr || row < 0 || row >= height_) return nullptr;
    return first_row_ + std::ptrdiff_t{row} * row_step_;
}

std::uint8_t* BaseSurface::GetLowestRow() const {
    if (first_row_ == nullptr || row_step_ >= 0) return first_row_;
    return first_row_ + std::ptrdiff_t{height_ - 1} * row_step_;
}

void BaseSurface::SetScale(float x, float y) {
    scale_x_ = x;
    scale_y_ = y;
}

void BaseSurface::FreeBuffers() {
    owned_.reset();
    first_row_ = nullptr;
}

std::size_t BaseSurface::GetTotalBytes() const {
    return static_cast<std::size_t>(std::abs(row_step_)) * height_;
}

WinSurface::WinSurface(std::int32_t width, std::int32_t height, int bits_per_pixel,
                       std::span<std::uint8_t> bits, std::int32_t row_step, MemoryMode mode) {
    SetUpByDepth(width, height, bits_per_pixel, bits, row_step, mode);
}

WinSurface::WinSurface(std::int32_t width, std::int32_t height, SurfaceFormat format,
                       std::span<std::uint8_t> bits, std::int32_t row_step, MemoryMode mode) {
    SetUp(width, height, format, bits, row_step, mode);
}

WinSurface::WinSurface(const BitmapInfo& header, std::span<std::uint8_t> bits, MemoryMode mode) {
    const auto row_bytes =
        static_cast<std::int32_t>(PackedDibUtils::GetRowBytes(header.width, header.bit_count));
    SetUpByDepth(header.width, header.height, header.bit_count, bits, row_bytes, mode);
}

WinSurface::WinSurface(Bitmap& bitmap, MemoryMode mode) { SetFromBitmap(bitmap, mode); }

WinSurface::~WinSurface() { WinSurface::FreeBuffers(); }

void WinSurface::FreeBuffers() {
    graphics_.reset();
    bitmap_.reset();
    graphics_uses_ = 0;
    bitmap_uses_ = 0;
    BaseSurface::FreeBuffers();
}

Graphics* WinSurface::AcquireGraphics() {
    if (graphics_uses_++ == 0) {
        if (WinPIPixmap* bitmap = AcquireBitmap(); bitmap != nullptr)
            graphics_ = std::make_unique<Graphics>(*bitmap);
    }
    return graphics_.get();
}

void WinSurface::ReleaseGraphics() {
    if (graphics_uses_ == 0) return;
    if (--graphics_uses_ == 0) {
        graphics_.reset();
        ReleaseBitmap();
    }
}

WinPIPixmap* WinSurface::AcquireBitmap() {
    if (bitmap_uses_++ == 0 && first_row_ != nullptr) {
        std::unique_ptr<Bitmap> bitmap =
            Bitmap::Over(width_, height_, row_step_, ToBitmapFormat(format_), first_row_);
        if (bitmap) bitmap_ = std::make_unique<WinPIPixmap>(kInBitmap, std::move(bitmap));
    }
    return bitmap_.get();
}

void WinSurface::ReleaseBitmap() {
    if (bitmap_uses_ == 0) return;
    if (--bitmap_uses_ == 0) bitmap_.reset();
}

void WinSurface::SetFromBitmap(Bitmap& bitmap, MemoryMode mode) {
    FreeBuffers();
    const SurfaceFormat format = FromBitmapFormat(bitmap.GetFormat());
    if (format == SurfaceFormat::None) ThrowInvalidUse();
    BitmapData data;
    const bool locked = bitmap.LockBits(data) == GraphicsStatus::Ok;
    const std::size_t size = static_cast<std::size_t>(std::abs(bitmap.GetStride())) * bitmap.GetHeight();
    std::uint8_t* lowest = bitmap.GetStride() >= 0 ? bitmap.Line(0) : bitmap.Line(bitmap.GetHeight() - 1);
    try {
        SetUp(bitmap.GetWidth(), bitmap.GetHeight(), format, {lowest, size}, bitmap.GetStride(), mode);
    } catch (...) {
        if (locked) ThrowIfFailed(bitmap.UnlockBits());
        throw;
    }
    if (locked) ThrowIfFailed(bitmap.UnlockBits());
}

}  // namespace DidedSurface
