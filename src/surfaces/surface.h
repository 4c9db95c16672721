#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "pixmap/bitmap.h"

struct BitmapInfo;
class Graphics;
class WinPIPixmap;

/// Rectangles of pixels in memory that the decoders carry pictures in, and the copies between them.
namespace DidedSurface {

/// A surface's pixel format. Byte 3 is the class (1 indexed, 2 16-bit, 4 24-bit, 8 32-bit), byte 2 the
/// variant and byte 1 the bits per pixel.
enum class SurfaceFormat : std::uint32_t {
    None = 0,
    Indexed1 = 0x01010100,
    Indexed2 = 0x01020200,
    Indexed4 = 0x01040400,
    Indexed8 = 0x01080800,
    Rgb555 = 0x02011000,
    Argb1555 = 0x02021000,
    Rgb565 = 0x02081000,
    Bgr24 = 0x04011800,  ///< Blue, green, red in memory.
    Bgra32 = 0x08012000,
    Bgrx32 = 0x08022000,  ///< The fourth byte is not alpha.
};

int BitsPerPixel(SurfaceFormat format);

// Each answers None, or Undefined, for what it has no counterpart of.
SurfaceFormat FormatOfDepth(int bits_per_pixel);
BitmapFormat ToBitmapFormat(SurfaceFormat format);
SurfaceFormat FromBitmapFormat(BitmapFormat format);

/// Where a surface's pixels come from when it is set up.
enum class MemoryMode : std::int32_t {
    Allocate = 0,  ///< Memory of its own, not cleared.
    Copy = 1,      ///< Memory of its own, with the caller's rows copied in.
    Adopt = 2,     ///< The caller's memory, which the surface then owns.
    Use = 3,       ///< The caller's memory, which outlives the surface.
};

/// A picture in memory: a format, a size and a signed row step, from one displayed row to the next, which
/// is negative when the rows are stored bottom first. Rows are padded to multiples of four bytes. A given
/// row step is the distance between the caller's rows; 0 means rows that are just wide enough.
///
/// The lock count only counts uses; a surface belongs to one thread.
class BaseSurface {
public:
    BaseSurface() = default;
    BaseSurface(const BaseSurface&) = delete;
    BaseSurface& operator=(const BaseSurface&) = delete;
    virtual ~BaseSurface();

    /// A negative height means rows stored bottom first. `bits` is the caller's memory from its lowest
    /// address. Use throws -55001 when `row_step` is no multiple of four, and Adopt needs the owning form.
    /// What throws leaves the surface as it was.
    virtual void SetUp(std::int32_t width, std::int32_t height, SurfaceFormat format,
                       std::span<std::uint8_t> bits, std::int32_t row_step, MemoryMode mode);
    /// Adopt: the surface owns `bits`, or a padded copy of its rows.
    void SetUp(std::int32_t width, std::int32_t height, SurfaceFormat format,
               std::unique_ptr<std::uint8_t[]> bits, std::size_t size, std::int32_t row_step);
    virtual void SetUpByDepth(std::int32_t width, std::int32_t height, int bits_per_pixel,
                              std::span<std::uint8_t> bits, std::int32_t row_step, MemoryMode mode);

    virtual std::int32_t GetWidth() const { return width_; }
    virtual std::int32_t GetHeight() const { return height_; }
    virtual int GetBitsPerPixel() const { return bits_per_pixel_; }
    virtual std::int32_t GetRowStep() const { return row_step_; }
    virtual SurfaceFormat GetFormat() const { return format_; }
    virtual bool IsTopDown() const { return row_step_ >= 0; }
    /// Reads the same memory with the other row order; no pixel moves.
    virtual void SetTopDown(bool top_down);

    virtual void Lock() { ++lock_count_; }
    virtual void Unlock();
    virtual bool IsLocked() const { return lock_count_ > 0; }

    /// The displayed row `row`, counted from the top.
    virtual std::uint8_t* GetRow(std::int32_t row) const;
    /// The row with the lowest address.
    virtual std::uint8_t* GetLowestRow() const;

    /// A pair that the owner keeps with the surface; the surface does not use it.
    virtual std::array<double, 2> GetScale() const { return {scale_x_, scale_y_}; }
    virtual void SetScale(float x, float y);

    virtual void FreeBuffers();
    virtual std::size_t GetTotalBytes() const;

protected:
    /// Lets the present memory go and takes the new.
    void Keep(std::int32_t width, std::int32_t height, std::int32_t row_step, SurfaceFormat format,
              std::unique_ptr<std::uint8_t[]> owned, std::uint8_t* memory);
    void Place(std::uint8_t* memory);

    SurfaceFormat format_ = SurfaceFormat::None;
    int lock_count_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t row_step_ = 0;
    int bits_per_pixel_ = 0;
    std::uint8_t* first_row_ = nullptr;
    std::unique_ptr<std::uint8_t[]> owned_;
    double scale_x_ = 1;
    double scale_y_ = 1;
};

/// A surface with a drawing view of its memory: a pixmap over the same pixels, and a drawing context on it,
/// made on first use and shared by count.
class WinSurface : public BaseSurface {
public:
    WinSurface() = default;
    WinSurface(std::int32_t width, std::int32_t height, int bits_per_pixel, std::span<std::uint8_t> bits,
               std::int32_t row_step, MemoryMode mode);
    WinSurface(std::int32_t width, std::int32_t height, SurfaceFormat format, std::span<std::uint8_t> bits,
               std::int32_t row_step, MemoryMode mode);
    /// Rows of four-byte multiples, in the header's order of height.
    WinSurface(const BitmapInfo& header, std::span<std::uint8_t> bits, MemoryMode mode);
    WinSurface(Bitmap& bitmap, MemoryMode mode);
    ~WinSurface() override;

    void FreeBuffers() override;

    /// Null when the format has no drawing view.
    virtual Graphics* AcquireGraphics();
    virtual void ReleaseGraphics();
    virtual WinPIPixmap* AcquireBitmap();
    virtual void ReleaseBitmap();

    /// Takes the bitmap's size, format and rows: in place for Use, else as the mode says.
    virtual void SetFromBitmap(Bitmap& bitmap, MemoryMode mode);

private:
    std::unique_ptr<Graphics> graphics_;
    std::unique_ptr<WinPIPixmap> bitmap_;
    int graphics_uses_ = 0;
    int bitmap_uses_ = 0;
};

/// Holds a surface locked for a scope, however the scope is left.
class SurfaceLock {
public:
    explicit SurfaceLock(BaseSurface& surface) : surface_(surface) { surface_.Lock(); }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;
    ~SurfaceLock() { surface_.Unlock(); }

private:
    BaseSurface& surface_;
};

/// Holds one use of what a surface shares by count, its drawing context or its drawing view, for a scope;
/// `get` is null when the surface has none.
template <class Held, Held* (WinSurface::*Acquire)(), void (WinSurface::*Release)()>
class SurfaceUse {
public:
    explicit SurfaceUse(WinSurface& surface) : surface_(surface), held_((surface.*Acquire)()) {}
    SurfaceUse(const SurfaceUse&) = delete;
    SurfaceUse& operator=(const SurfaceUse&) = delete;
    ~SurfaceUse() { (surface_.*Release)(); }

    Held* get() const { return held_; }

private:
    WinSurface& surface_;
    Held* held_;
};

using SurfaceGraphics = SurfaceUse<Graphics, &WinSurface::AcquireGraphics, &WinSurface::ReleaseGraphics>;
using SurfaceBitmap = SurfaceUse<WinPIPixmap, &WinSurface::AcquireBitmap, &WinSurface::ReleaseBitmap>;

}  // namespace DidedSurface
