#pragma once

#include <memory>
#include <vector>

#include "pixmap/packed_dib.h"
#include "pixmap/pixmap.h"
#include "pixmap/stretch.h"

/// A pixmap that is a device-independent bitmap in plain memory. Made with a positive height, it is stored
/// bottom row first. A size that no bitmap can have throws.
class WinPIPixmap : public PIPixmap {
public:
    WinPIPixmap() = default;
    WinPIPixmap(const WinPIPixmap& other);
    WinPIPixmap(WinPIPixmap&& other) noexcept = default;
    WinPIPixmap& operator=(const WinPIPixmap& other);
    WinPIPixmap& operator=(WinPIPixmap&& other) noexcept = default;
    ~WinPIPixmap() override = default;

    /// The rows are copied from `bits`, or are zero when it is empty.
    WinPIPixmap(std::int32_t width, std::int32_t height, int depth, std::span<const std::uint8_t> bits = {});
    explicit WinPIPixmap(const BitmapInfo& info, std::span<const std::uint8_t> bits = {});

    /// The picture of `source`, scaled.
    WinPIPixmap(const PIPixmap& source, std::int32_t width, std::int32_t height);

    void Allocate(std::int32_t width, std::int32_t height, int depth, int color_count = 0) override;
    void ReleaseImage() override;
    bool Copy(const PIPixmap& source) override;
    std::unique_ptr<PIPixmap> MakeNewPIPixmap(std::int32_t width, std::int32_t height,
                                              int depth) const override;

    /// Becomes a copy of the given bitmap.
    virtual bool ConvertFromDIB(const BitmapInfo& info, std::span<const std::uint8_t> bits);

    /// Keeps only what lies inside `area`, and returns `area` clipped to the picture.
    virtual PiRect CropToRect(const PiRect& area);

    std::int32_t GetWidth() const override { return Image().info.width; }
    std::int32_t GetHeight() const override;
    int GetDepth() const override { return Image().info.bit_count; }
    PixelFormatType GetPixelFormat() const override;
    bool TopRowFirst() const override { return Image().info.height < 0; }
    void FlipTopRowFirstFlag() override;
    const std::uint8_t* GetConstScanLine(std::int32_t row) const override;

    std::uint8_t& R(std::int32_t row, std::int32_t column) override;
    std::uint8_t& G(std::int32_t row, std::int32_t column) override;
    std::uint8_t& B(std::int32_t row, std::int32_t column) override;
    std::uint8_t& A(std::int32_t row, std::int32_t column) override;
    std::uint8_t GetIndex(std::int32_t row, std::int32_t column) const override;
    void SetIndex(std::int32_t row, std::int32_t column, std::uint8_t index) override;
    PixelColor GetRGB(std::int32_t row, std::int32_t column) const override;
    void SetRGB(std::int32_t row, std::int32_t column, PixelColor color) override;
    PixelColor GetRGBA(std::int32_t row, std::int32_t column) const override;
    void SetRGBA(std::int32_t row, std::int32_t column, PixelColor color) override;

    std::uint32_t GetColorTableEntryCount() const override;
    std::optional<PixelColor> GetColorTableEntry(std::uint8_t index) const override;
    bool SetColorTableEntry(std::uint8_t index, PixelColor color) override;
    std::uint8_t ColorTableFindIndex(PixelColor color) const override;

    /// A whole picture that is scaled onto a whole pixmap of its depth is filtered bicubically, and of the
    /// mode only the flip then applies.
    void StretchBits(const PIPixmap& source, const PiRect& to, const PiRect& from,
                     PITransferMode mode = PITransferMode::Copy) override;

    /// `StretchBits` with a wish for the filter, which this class does not heed.
    virtual void StretchBitsInterpolated(const PIPixmap& source, const PiRect& to, const PiRect& from,
                                         PITransferMode mode, InterpolationQuality quality);

    /// Draws the area `from` of this pixmap smoothly onto the area `to` of `target`.
    virtual void Draw(PIPixmap& target, const PiRect& to, const PiRect& from,
                      PITransferMode mode = PITransferMode::Copy) const;

    bool ReadPIPixmap(const FileSpec& file) override;
    bool WritePIPixmap(const FileSpec& file) const override;
    std::vector<std::uint8_t> ExportFlat() const override { return ExportPackDIB(); }
    void ImportFlat(std::span<const std::uint8_t> flat) override { ImportPackDIB(flat); }
    virtual std::vector<std::uint8_t> ExportPackDIB() const;

protected:
    /// Every way of replacing the image ends here. It changes nothing when it throws.
    virtual void init(BitmapInfo info, std::span<const std::uint8_t> bits);
    void ImportPackDIB(std::span<const std::uint8_t> packed);

private:
    /// A bitmap's header and rows, held once the pixmap has an image in its own memory. A pixmap that keeps
    /// its pixels elsewhere never makes one.
    struct DibImage {
        BitmapInfo info;
        std::vector<std::uint8_t> pixels;
    };

    /// The image, or an empty one.
    const DibImage& Image() const;
    const std::uint8_t* PixelAddress(std::int32_t row, std::int32_t column) const;
    std::uint8_t* PixelAddress(std::int32_t row, std::int32_t column);
    std::uint8_t& Channel(std::int32_t row, std::int32_t column, PixelByte byte,
                          std::uint8_t PixelColor::*entry);

    std::unique_ptr<DibImage> image_;
};
