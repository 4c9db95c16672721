#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/util/geometry.h"

/// The pixel formats of bitmaps, by the numbers that still-picture decoders and bitmap code give them. The
/// bits per pixel are bits 8 to 15; 0x10000 marks an indexed format, 0x40000 one with alpha, 0x80000 one
/// whose colours are premultiplied by it.
enum class BitmapFormat : std::uint32_t {
    Undefined = 0,
    Indexed1 = 0x30101,
    Indexed4 = 0x30402,
    Indexed8 = 0x30803,
    Gray16 = 0x101004,
    Rgb555 = 0x21005,
    Rgb565 = 0x21006,
    Argb1555 = 0x61007,
    Rgb24 = 0x21808,
    Rgb32 = 0x22009,  ///< Blue, green, red and a fourth byte that is not alpha.
    Argb32 = 0x26200A,
    PArgb32 = 0xE200B,
    Rgb48 = 0x10300C,
    Argb64 = 0x34400D,
    PArgb64 = 0x1C400E,
};

/// What drawing "compatible with the screen" or with a drawing context makes: 32 bits with straight alpha.
inline constexpr BitmapFormat kScreenFormat = BitmapFormat::Argb32;

int BitsPerPixel(BitmapFormat format);
bool IsIndexedFormat(BitmapFormat format);
bool HasAlphaChannel(BitmapFormat format);

/// The format that a bitmap of a pixmap's depth has: 1, 4, 8, 16 (with one bit of alpha), 24 or 32 (with
/// straight alpha). Undefined for any other depth.
BitmapFormat FormatOfDepth(int depth);

/// What a drawing call answers. Nothing that draws throws; the status says what went wrong.
enum class [[nodiscard]] GraphicsStatus : std::int32_t{
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    WrongState = 8,
    UnknownImageFormat = 13,
};

/// The rows of a locked bitmap. `scan0` is the top line of the picture; a negative `stride` steps back
/// through memory that holds the picture bottom line first.
struct BitmapData {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;
    BitmapFormat format = BitmapFormat::Undefined;
    std::uint8_t* scan0 = nullptr;
};

/// A picture in memory: its own, zero-filled, or the caller's, with a signed stride. Pixels are addressed by
/// picture position, x from the left and y from the top; a colour is a 32-bit value with alpha in bits 24 to
/// 31, red in 16 to 23, green in 8 to 15 and blue in 0 to 7, straight unless the format premultiplies.
class Bitmap {
public:
    /// Memory of its own, `stride` bytes a line, or as tightly as rows of four bytes hold them when it is 0.
    /// Null for a size or a format that no bitmap can have.
    static std::unique_ptr<Bitmap> Create(std::int32_t width, std::int32_t height, BitmapFormat format,
                                          std::int32_t stride = 0);

    /// Over the caller's memory, which outlives the bitmap. `scan0` is the top line. Null when the lines do
    /// not fit their stride.
    static std::unique_ptr<Bitmap> Over(std::int32_t width, std::int32_t height, std::int32_t stride,
                                        BitmapFormat format, std::uint8_t* scan0);

    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    ~Bitmap();

    std::int32_t GetWidth() const { return width_; }
    std::int32_t GetHeight() const { return height_; }
    std::int32_t GetStride() const { return stride_; }
    BitmapFormat GetFormat() const { return format_; }
    PiRect GetBounds() const { return {0, 0, width_, height_}; }

    /// The start of the picture's line `y`; null outside the picture.
    std::uint8_t* Line(std::int32_t y) const;

    /// Only one lock at a time: a second answers WrongState.
    GraphicsStatus LockBits(BitmapData& data);
    GraphicsStatus UnlockBits();
    bool IsLocked() const { return locked_; }

    /// Outside the picture: InvalidParameter, and the colour is not touched.
    GraphicsStatus GetPixel(std::int32_t x, std::int32_t y, std::uint32_t& argb) const;
    GraphicsStatus SetPixel(std::int32_t x, std::int32_t y, std::uint32_t argb);

    /// The colours that the indexes of an indexed format name; empty for the other formats.
    const std::vector<std::uint32_t>& GetPalette() const { return palette_; }
    /// Keeps as many entries as the format has indexes.
    GraphicsStatus SetPalette(std::vector<std::uint32_t> palette);

    /// The part `area` of the picture in memory of its own, of the same format and palette. Null when
    /// `area` does not lie within the picture or is empty.
    std::unique_ptr<Bitmap> Clone(const PiRect& area) const;

    /// The last status other than Ok that a call on this bitmap answered.
    GraphicsStatus GetLastStatus() const { return last_status_; }

private:
    Bitmap(std::int32_t width, std::int32_t height, std::int32_t stride, BitmapFormat format,
           std::uint8_t* scan0, std::unique_ptr<std::uint8_t[]> memory);

    /// Keeps `status` as the last, unless it is Ok, and answers it.
    GraphicsStatus Answer(GraphicsStatus status) const;
    void Keep(GraphicsStatus status) const;

    std::int32_t width_;
    std::int32_t height_;
    std::int32_t stride_;
    BitmapFormat format_;
    std::uint8_t* scan0_;
    std::unique_ptr<std::uint8_t[]> memory_;
    std::vector<std::uint32_t> palette_;
    bool locked_ = false;
    mutable GraphicsStatus last_status_ = GraphicsStatus::Ok;
};
