#pragma once

#include <memory>
#include <span>
#include <utility>

#include "pixmap/bitmap.h"
#include "pixmap/win_pixmap.h"

class Graphics;

/// A pixmap whose pixels are a `Bitmap`, in memory of its own or the caller's, so that a drawing context
/// draws straight into it and frames can be wrapped without a copy.
///
/// Rows go by picture line: `GetScanLine(0)` is the top line whatever the memory's order, and the stride
/// steps back through memory that holds the picture bottom line first. `TopRowFirst` is true exactly for
/// such memory, which is how the still encoder and the decoders have always read it. Rows, pixel bytes and
/// `GetPixels` need the pixel lock (`PixLock`); `GetRGB` and `SetRGB` do not. A pixmap with a zero extent is
/// empty, and drawing into or from it does nothing.
class WinGDIPIPixmap : public WinPIPixmap {
public:
    WinGDIPIPixmap();

    /// Zero pixels when `bits` is empty. Otherwise the rows of `bits`, top line first unless
    /// `bits_bottom_up`, one every `stride` bytes as this pixmap lays them out: used in place when
    /// `use_bits`, which the caller then keeps alive, else copied.
    WinGDIPIPixmap(std::int32_t width, std::int32_t height, int depth, std::span<std::uint8_t> bits = {},
                   bool use_bits = false, bool bits_bottom_up = false);
    /// A device-independent bitmap; its rows are used in place when `use_bits`.
    WinGDIPIPixmap(const BitmapInfo& header, std::span<std::uint8_t> bits, bool use_bits);
    /// A pixmap in the format that `device` draws, or the screen when it is null: 32 bits with alpha.
    WinGDIPIPixmap(std::int32_t width, std::int32_t height, const PIPixmap* device);
    /// Over a bitmap of any format, whose memory it then owns or borrows as the bitmap does.
    explicit WinGDIPIPixmap(std::unique_ptr<Bitmap> bitmap);

    ~WinGDIPIPixmap() override;

    /// The line stride of memory of the pixmap's own: a byte a pixel at depths up to 8, rows of four bytes.
    static std::int32_t OwnStride(std::int32_t width, int depth);

    void Allocate(std::int32_t width, std::int32_t height, int depth, int color_count = 0) override;
    void ReleaseImage() override;
    bool Copy(const PIPixmap& source) override;
    PiRect CropToRect(const PiRect& area) override;

    /// A copy of the bitmap's rows.
    bool ConvertFromDIB(const BitmapInfo& info, std::span<const std::uint8_t> bits) override;
    /// The caller's rows, in place; they stay alive, and of that size, while the pixmap uses them.
    bool ConvertFromDIBInPlace(const BitmapInfo& info, std::span<std::uint8_t> bits);

    std::int32_t GetWidth() const override;
    std::int32_t GetHeight() const override;
    int GetDepth() const override;
    PixelFormatType GetPixelFormat() const override;
    bool BlendsWhenDrawn() const override;
    bool TopRowFirst() const override { return top_row_first_; }
    void FlipTopRowFirstFlag() override { top_row_first_ = !top_row_first_; }
    std::int32_t RowOfLine(std::int32_t y) const override { return y; }

    void LockPixels() const override;
    bool PixelsLocked() const override { return lock_ != nullptr; }
    void UnlockPixels() const override;
    std::uint8_t* GetPixels() override;
    const std::uint8_t* GetConstScanLine(std::int32_t row) const override;

    std::uint8_t& R(std::int32_t row, std::int32_t column) override;
    std::uint8_t& G(std::int32_t row, std::int32_t column) override;
    std::uint8_t& B(std::int32_t row, std::int32_t column) override;
    std::uint8_t& A(std::int32_t row, std::int32_t column) override;
    PixelColor GetRGB(std::int32_t row, std::int32_t column) const override;
    void SetRGB(std::int32_t row, std::int32_t column, PixelColor color) override;
    PixelColor GetRGBA(std::int32_t row, std::int32_t column) const override;
    void SetRGBA(std::int32_t row, std::int32_t column, PixelColor color) override;

    std::uint32_t GetColorTableEntryCount() const override;
    std::optional<PixelColor> GetColorTableEntry(std::uint8_t index) const override;
    bool SetColorTableEntry(std::uint8_t index, PixelColor color) override;

    /// Draws with the stored interpolation quality; a picture with alpha is laid over this one by it. The
    /// transfer mode is not applied.
    void StretchBits(const PIPixmap& source, const PiRect& to, const PiRect& from,
                     PITransferMode mode = PITransferMode::Copy) override;
    /// `StretchBits` with `quality` for this one call.
    void StretchBitsInterpolated(const PIPixmap& source, const PiRect& to, const PiRect& from,
                                 PITransferMode mode, InterpolationQuality quality) override;
    void Draw(PIPixmap& target, const PiRect& to, const PiRect& from,
              PITransferMode mode = PITransferMode::Copy) const override;

    bool ReadPIPixmap(const FileSpec& file) override;
    bool WritePIPixmap(const FileSpec& file) const override;
    std::vector<std::uint8_t> ExportFlat() const override { return ExportPackDIB(); }
    void ImportFlat(std::span<const std::uint8_t> flat) override;
    /// Bottom line first, as a bitmap file holds it.
    std::vector<std::uint8_t> ExportPackDIB() const override;

    /// Null when the pixmap is empty.
    Bitmap* GetBitmap() const { return bitmap_.get(); }
    /// The locked rows; null while unlocked.
    const BitmapData* GetBitmapData() const { return lock_.get(); }

    InterpolationQuality GetInterpolationQuality() const { return quality_; }
    /// Sets the interpolation of the drawing context, when there is one.
    void ApplyInterpolationQuality(InterpolationQuality quality);

    /// Makes the pixmap empty; a drawing context that is still held stays counted.
    void ReleaseBitmap();

protected:
    void init(BitmapInfo info, std::span<const std::uint8_t> bits) override;
    void init(std::int32_t width, std::int32_t height, int depth, std::span<std::uint8_t> bits, bool use_bits,
              bool bits_bottom_up);
    void init(const BitmapInfo& header, std::span<std::uint8_t> bits, bool use_bits);
    void init(std::int32_t width, std::int32_t height, const PIPixmap* device);

private:
    friend class GraphicsUse;

    /// The drawing context, made on first use and shared until the last use ends. Throws the assertion
    /// error without a bitmap.
    Graphics& AcquireGraphics();
    void ReleaseGraphics();

    void Adopt(std::unique_ptr<Bitmap> bitmap, std::unique_ptr<std::uint8_t[]> memory);
    std::uint8_t* PixelAddress(std::int32_t row, std::int32_t column) const;
    std::uint8_t& Channel(std::int32_t row, std::int32_t column, PixelByte byte);

    std::unique_ptr<std::uint8_t[]> own_memory_;
    int graphics_uses_ = 0;
    std::unique_ptr<Graphics> graphics_;
    std::unique_ptr<Bitmap> bitmap_;
    mutable std::unique_ptr<BitmapData> lock_;
    bool top_row_first_ = false;
    InterpolationQuality quality_ = InterpolationQuality::Default;
};

/// One use of a pixmap's drawing context, which all uses of the pixmap share: the context is made for the
/// first and goes with the last, so that its clip and modes stay for as long as anyone holds it. Making one
/// throws the assertion error when the pixmap has no bitmap; an empty one holds nothing.
class GraphicsUse {
public:
    GraphicsUse() = default;
    explicit GraphicsUse(WinGDIPIPixmap& pixmap) : graphics_(&pixmap.AcquireGraphics()), pixmap_(&pixmap) {}
    GraphicsUse(GraphicsUse&& other) noexcept
        : graphics_(std::exchange(other.graphics_, nullptr)),
          pixmap_(std::exchange(other.pixmap_, nullptr)) {}
    GraphicsUse& operator=(GraphicsUse&& other) noexcept {
        if (this != &other) {
            Reset();
            graphics_ = std::exchange(other.graphics_, nullptr);
            pixmap_ = std::exchange(other.pixmap_, nullptr);
        }
        return *this;
    }
    ~GraphicsUse() { Reset(); }

    void Reset() {
        if (pixmap_ != nullptr) std::exchange(pixmap_, nullptr)->ReleaseGraphics();
        graphics_ = nullptr;
    }

    explicit operator bool() const { return graphics_ != nullptr; }
    Graphics& operator*() const { return *graphics_; }
    Graphics* operator->() const { return graphics_; }

private:
    Graphics* graphics_ = nullptr;
    WinGDIPIPixmap* pixmap_ = nullptr;
};
