#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/util/geometry.h"
#include "pixmap/pixel_color.h"

class FileSpec;

/// The bitmap of the whole engine: menus, stills, decoded frames, thumbnails and subpictures.
///
/// Rows are numbered as they are stored, so row 0 may be the bottom of the picture (see `RowOfLine`), while
/// rectangles are measured from the picture's top left. A row holds, by depth: colour-table indexes, most
/// significant bits first (1, 4, 8); little-endian 5-5-5 words (16); blue, green, red (24); or blue, green,
/// red and straight alpha (32). Code that touches pixel memory holds a `PixLock`. One thread at a time.
class PIPixmap {
public:
    enum class PixelFormatType : std::uint32_t {
        None = 0,
        Indexed1 = 1,
        Indexed4 = 4,
        Indexed8 = 8,
        Rgb555 = 0x4C353535,    ///< "L555"
        Rgb565 = 0x4C353635,    ///< "L565"
        Argb1555 = 0x35353531,  ///< "5551"
        Bgr24 = 0x32344247,     ///< "24BG"
        Bgrx32 = 0x52474241,    ///< "RGBA"; the fourth byte is not alpha
        Bgra32 = 0x42475241,    ///< "BGRA"
    };

    /// Values that are not named here copy.
    enum class PITransferMode : std::int32_t {
        Copy = 0,
        Or = 1,
        Invert = 3,
        PatternPaint = 4,
        CopyFlipped = 9
    };

    virtual ~PIPixmap() = default;

    /// Replaces the image by one that is all zero. A negative `height` stores the top row first. A
    /// `color_count` other than 0 limits the colour table.
    virtual void Allocate(std::int32_t width, std::int32_t height, int depth, int color_count = 0) = 0;
    virtual void ReleaseImage() = 0;

    /// Takes over the size, colour table and rows of `source`, row for row, but not its orientation.
    virtual bool Copy(const PIPixmap& source) = 0;

    /// The whole picture scaled into a new pixmap; null when one of that size cannot be made.
    virtual std::unique_ptr<PIPixmap> MakeNewPIPixmap(std::int32_t width, std::int32_t height,
                                                      int depth) const = 0;

    virtual std::int32_t GetWidth() const = 0;
    virtual std::int32_t GetHeight() const = 0;
    virtual int GetDepth() const = 0;
    virtual PixelFormatType GetPixelFormat() const = 0;
    PiRect GetBounds() const;
    bool HasAlpha() const { return GetDepth() >= 32; }
    bool IsIndexed() const { return GetDepth() >= 1 && GetDepth() <= 8; }

    /// Whether drawing this pixmap lets the destination show through by its alpha, instead of copying it.
    virtual bool BlendsWhenDrawn() const { return false; }

    virtual bool TopRowFirst() const = 0;
    bool IsTopDown() const { return TopRowFirst(); }

    /// The row that holds the picture's line `y`, counted from the top.
    virtual std::int32_t RowOfLine(std::int32_t y) const { return TopRowFirst() ? y : GetHeight() - 1 - y; }

    /// Reads the same memory the other way up.
    virtual void FlipTopRowFirstFlag() = 0;

    /// Reverses the rows in memory and leaves the orientation flag alone.
    void VFlipSurface();

    virtual void LockPixels() const {}
    virtual bool PixelsLocked() const { return false; }
    virtual void UnlockPixels() const {}

    /// Rows are padded to a multiple of four bytes.
    std::int32_t GetRowBytes() const;
    std::int32_t GetTotalBytes() const { return GetRowBytes() * GetHeight(); }

    /// Null for a row that the pixmap does not have.
    virtual const std::uint8_t* GetConstScanLine(std::int32_t row) const = 0;
    std::uint8_t* GetScanLine(std::int32_t row) { return const_cast<std::uint8_t*>(GetConstScanLine(row)); }
    virtual std::uint8_t* GetPixels() { return GetScanLine(0); }

    // Single pixels. A depth without the channel asked for throws OS error 2000, and a position outside the
    // pixmap throws too.

    /// In an indexed pixmap these refer to the colour-table entry of the pixel.
    virtual std::uint8_t& R(std::int32_t row, std::int32_t column) = 0;
    virtual std::uint8_t& G(std::int32_t row, std::int32_t column) = 0;
    virtual std::uint8_t& B(std::int32_t row, std::int32_t column) = 0;
    virtual std::uint8_t& A(std::int32_t row, std::int32_t column) = 0;

    virtual std::uint8_t GetIndex(std::int32_t row, std::int32_t column) const = 0;
    virtual void SetIndex(std::int32_t row, std::int32_t column, std::uint8_t index) = 0;

    /// The colour as if opaque.
    virtual PixelColor GetRGB(std::int32_t row, std::int32_t column) const = 0;

    /// Leaves the pixel's alpha alone. An indexed pixmap takes the nearest colour of its table.
    virtual void SetRGB(std::int32_t row, std::int32_t column, PixelColor color) = 0;

    virtual PixelColor GetRGBA(std::int32_t row, std::int32_t column) const { return GetRGB(row, column); }
    virtual void SetRGBA(std::int32_t row, std::int32_t column, PixelColor color) {
        SetRGB(row, column, color);
    }

    /// 0 unless the pixmap is indexed.
    virtual std::uint32_t GetColorTableEntryCount() const = 0;
    virtual std::optional<PixelColor> GetColorTableEntry(std::uint8_t index) const = 0;
    virtual bool SetColorTableEntry(std::uint8_t index, PixelColor color) = 0;

    /// The first entry with the least sum of differences in red, green and blue.
    virtual std::uint8_t ColorTableFindIndex(PixelColor color) const = 0;

    /// Draws the area `from` of `source` onto the area `to`, scaling when their extents differ.
    virtual void StretchBits(const PIPixmap& source, const PiRect& to, const PiRect& from,
                             PITransferMode mode = PITransferMode::Copy) = 0;

    /// BMP files. Neither throws: a failed read leaves the pixmap as it is, and a failed write no file.
    virtual bool ReadPIPixmap(const FileSpec& file) = 0;
    virtual bool WritePIPixmap(const FileSpec& file) const = 0;

    /// The whole image as one block of bytes, and back. A damaged block throws and changes nothing.
    virtual std::vector<std::uint8_t> ExportFlat() const = 0;
    virtual void ImportFlat(std::span<const std::uint8_t> flat) = 0;
};

/// Keeps the pixels of a pixmap addressable for a scope. Locks may nest.
class PixLock {
public:
    explicit PixLock(const PIPixmap& pixmap) : pixmap_(pixmap), was_locked_(pixmap.PixelsLocked()) {
        if (!was_locked_) pixmap_.LockPixels();
    }
    PixLock(const PixLock&) = delete;
    PixLock& operator=(const PixLock&) = delete;
    ~PixLock() {
        if (!was_locked_) pixmap_.UnlockPixels();
    }

private:
    const PIPixmap& pixmap_;
    bool was_locked_;
};
