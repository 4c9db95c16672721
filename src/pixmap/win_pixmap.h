#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "pixmap/bitmap.h"
#include "pixmap/packed_dib.h"
#include "pixmap/pixmap.h"
#include "pixmap/stretch.h"

class Graphics;

/// Where a pixmap keeps its pixels, chosen when it is made.
enum class PixmapStorage : std::uint8_t {
    /// A device-independent bitmap in plain memory. Made with a positive height, it is stored bottom row
    /// first.
    Dib,
    /// A `Bitmap`, in memory of its own or the caller's, so that a drawing context draws straight into it
    /// and frames can be wrapped without a copy.
    ///
    /// Rows go by picture line: `GetScanLine(0)` is the top line whatever the memory's order, and the stride
    /// steps back through memory that holds the picture bottom line first. `TopRowFirst` is true exactly
    /// for such memory, which is how the still encoder and the decoders have always read it. Rows, pixel
    /// bytes and `GetPixels` need the pixel lock (`PixLock`); `GetRGB` and `SetRGB` do not. A pixmap with
    /// a zero extent is empty, and drawing into or from it does nothing.
    Bitmap,
};

/// Chooses the constructors that keep the pixels in a `Bitmap`.
struct InBitmap {
    explicit InBitmap() = default;
};
inline constexpr InBitmap kInBitmap{};

/// The engine's pixmap, in either storage. The two storages draw differently: a whole picture scaled into
/// a DIB is filtered bicubically, while a `Bitmap` is drawn into with its stored interpolation quality. A
/// size that no bitmap can have throws.
class WinPIPixmap final : public PIPixmap {
public:
    /// Empty, in DIB memory.
    WinPIPixmap();
    WinPIPixmap(const WinPIPixmap& other);
    /// A pixmap is not moved while a `GraphicsUse` holds it.
    WinPIPixmap(WinPIPixmap&& other) noexcept;
    WinPIPixmap& operator=(const WinPIPixmap& other);
    WinPIPixmap& operator=(WinPIPixmap&& other) noexcept;
    ~WinPIPixmap() override;

    // In DIB memory.

    /// The rows are copied from `bits`, or are zero when it is empty.
    WinPIPixmap(std::int32_t width, std::int32_t height, int depth, std::span<const std::uint8_t> bits = {});
    explicit WinPIPixmap(const BitmapInfo& info, std::span<const std::uint8_t> bits = {});
    /// The picture of `source`, scaled.
    WinPIPixmap(const PIPixmap& source, std::int32_t width, std::int32_t height);

    // In a `Bitmap`.

    /// Empty.
    explicit WinPIPixmap(InBitmap);
    /// Zero pixels when `bits` is empty. Otherwise the rows of `bits`, top line first unless
    /// `bits_bottom_up`, one every `stride` bytes as this pixmap lays them out: used in place when
    /// `use_bits`, which the caller then keeps alive, else copied.
    WinPIPixmap(InBitmap, std::int32_t width, std::int32_t height, int depth,
                std::span<std::uint8_t> bits = {}, bool use_bits = false, bool bits_bottom_up = false);
    /// A device-independent bitmap; its rows are used in place when `use_bits`.
    WinPIPixmap(InBitmap, const BitmapInfo& header, std::span<std::uint8_t> bits, bool use_bits);
    /// A pixmap in the format that `device` draws, or the screen when it is null: 32 bits with alpha.
    WinPIPixmap(InBitmap, std::int32_t width, std::int32_t height, const PIPixmap* device);
    /// Over a bitmap of any format, whose memory it then owns or borrows as the bitmap does.
    WinPIPixmap(InBitmap, std::unique_ptr<Bitmap> bitmap);

    PixmapStorage GetStorage() const { return drawn_ ? PixmapStorage::Bitmap : PixmapStorage::Dib; }

    /// The line stride of a `Bitmap`'s memory of its own: a byte a pixel at depths up to 8, rows of four
    /// bytes.
    static std::int32_t OwnStride(std::int32_t width, int depth);

    void Allocate(std::int32_t width, std::int32_t height, int depth, int color_count = 0) override;
    void ReleaseImage() override;
    bool Copy(const PIPixmap& source) override;
    /// Always in DIB memory.
    std::unique_ptr<PIPixmap> MakeNewPIPixmap(std::int32_t width, std::int32_t height,
                                              int depth) const override;

    /// Becomes a copy of the given bitmap.
    bool ConvertFromDIB(const BitmapInfo& info, std::span<const std::uint8_t> bits);
    /// In a `Bitmap`: the caller's rows, in place; they stay alive, and of that size, while the pixmap uses
    /// them. A pixmap in DIB memory throws the assertion error.
    bool ConvertFromDIBInPlace(const BitmapInfo& info, std::span<std::uint8_t> bits);

    /// Keeps only what lies inside `area`, and returns `area` clipped to the picture.
    PiRect CropToRect(const PiRect& area);

    std::int32_t GetWidth() const override;
    std::int32_t GetHeight() const override;
    int GetDepth() const override;
    PixelFormatType GetPixelFormat() const override;
    bool BlendsWhenDrawn() const override;
    bool TopRowFirst() const override;
    void FlipTopRowFirstFlag() override;
    std::int32_t RowOfLine(std::int32_t y) const override;

    void LockPixels() const override;
    bool PixelsLocked() const override;
    void UnlockPixels() const override;
    std::uint8_t* GetPixels() override;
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

    /// In DIB memory, a whole picture that is scaled onto a whole pixmap of its depth is filtered
    /// bicubically, and of the mode only the flip then applies. In a `Bitmap`, the picture is drawn with the
    /// stored interpolation quality, a picture with alpha is laid over this one by it, and the transfer
    /// mode is not applied.
    void StretchBits(const PIPixmap& source, const PiRect& to, const PiRect& from,
                     PITransferMode mode = PITransferMode::Copy) override;
    /// `StretchBits` with `quality` for this one call, which only a `Bitmap` heeds.
    void StretchBitsInterpolated(const PIPixmap& source, const PiRect& to, const PiRect& from,
                                 PITransferMode mode, InterpolationQuality quality);

    /// Draws the area `from` of this pixmap onto the area `to` of `target`: smoothly from DIB memory, and
    /// from a `Bitmap` as a drawing context draws it, without the transfer mode.
    void Draw(PIPixmap& target, const PiRect& to, const PiRect& from,
              PITransferMode mode = PITransferMode::Copy) const;

    bool ReadPIPixmap(const FileSpec& file) override;
    bool WritePIPixmap(const FileSpec& file) const override;
    std::vector<std::uint8_t> ExportFlat() const override { return ExportPackDIB(); }
    void ImportFlat(std::span<const std::uint8_t> flat) override { ImportPackDIB(flat); }
    /// Bottom line first, as a bitmap file holds it.
    std::vector<std::uint8_t> ExportPackDIB() const;

    /// The `Bitmap`; null when the pixmap is empty or keeps its pixels in DIB memory.
    Bitmap* GetBitmap() const;
    /// The locked rows of a `Bitmap`; null while unlocked.
    const BitmapData* GetBitmapData() const;

    /// A `Bitmap`'s interpolation quality; Default in DIB memory.
    InterpolationQuality GetInterpolationQuality() const;
    /// Sets the interpolation of the drawing context, when there is one.
    void ApplyInterpolationQuality(InterpolationQuality quality);

    /// Makes the pixmap empty, in the storage it has; a drawing context that is still held stays counted.
    void ReleaseBitmap();

private:
    friend class GraphicsUse;

    /// A bitmap's header and rows, held once the pixmap has an image in DIB memory.
    struct DibImage {
        BitmapInfo info;
        std::vector<std::uint8_t> pixels;
    };
    /// A `Bitmap`, the memory of its own that it may be over, its lock and its drawing context. Made with
    /// the pixmap, and kept while the pixmap is empty. Goes in the reverse order: the context, the lock, the
    /// bitmap, then its memory.
    struct BitmapImage {
        std::unique_ptr<std::uint8_t[]> own_memory;
        std::unique_ptr<Bitmap> bitmap;
        std::unique_ptr<BitmapData> lock;
        int graphics_uses = 0;
        std::unique_ptr<Graphics> graphics;
        bool top_row_first = false;
        InterpolationQuality quality = InterpolationQuality::Default;
    };

    /// Every way of replacing the image ends here. It changes nothing when it throws.
    void init(BitmapInfo info, std::span<const std::uint8_t> bits);
    void ImportPackDIB(std::span<const std::uint8_t> packed);

    // DIB memory.
    void InitDib(BitmapInfo info, std::span<const std::uint8_t> bits);
    /// The image, or an empty one.
    const DibImage& Image() const;
    const std::uint8_t* PixelAddress(std::int32_t row, std::int32_t column) const;
    std::uint8_t* PixelAddress(std::int32_t row, std::int32_t column);
    std::uint8_t& Channel(std::int32_t row, std::int32_t column, PixelByte byte,
                          std::uint8_t PixelColor::*entry);
    void StretchDib(const PIPixmap& source, const PiRect& to, const PiRect& from, PITransferMode mode);
    std::vector<std::uint8_t> ExportDib() const;

    // A `Bitmap`.
    void InitBitmap(std::int32_t width, std::int32_t height, int depth, std::span<std::uint8_t> bits,
                    bool use_bits, bool bits_bottom_up);
    void InitBitmap(const BitmapInfo& header, std::span<std::uint8_t> bits, bool use_bits);
    void Adopt(std::unique_ptr<Bitmap> bitmap, std::unique_ptr<std::uint8_t[]> memory);
    /// Moves the bitmap of `made`, a pixmap in a `Bitmap`, into this one.
    void AdoptFrom(WinPIPixmap& made);
    bool CopyIntoBitmap(const PIPixmap& source);
    PiRect CropBitmap(const PiRect& clipped);
    PixelFormatType BitmapPixelFormat() const;
    const std::uint8_t* BitmapLine(std::int32_t row) const;
    std::uint8_t* BitmapPixelAddress(std::int32_t row, std::int32_t column) const;
    std::uint8_t& BitmapChannel(std::int32_t row, std::int32_t column, PixelByte byte);
    PixelColor BitmapRGB(std::int32_t row, std::int32_t column) const;
    void SetBitmapRGB(std::int32_t row, std::int32_t column, PixelColor color);
    PixelColor BitmapRGBA(std::int32_t row, std::int32_t column) const;
    void SetBitmapRGBA(std::int32_t row, std::int32_t column, PixelColor color);
    std::uint32_t BitmapColorCount() const;
    std::optional<PixelColor> BitmapColor(std::uint8_t index) const;
    bool SetBitmapColor(std::uint8_t index, PixelColor color);
    void StretchBitmap(const PIPixmap& source, const PiRect& to, const PiRect& from);
    void DrawBitmap(PIPixmap& target, const PiRect& to, const PiRect& from) const;
    std::vector<std::uint8_t> ExportBitmap() const;

    /// The drawing context, made on first use and shared until the last use ends. Throws the assertion
    /// error without a bitmap.
    Graphics& AcquireGraphics();
    void ReleaseGraphics();

    std::unique_ptr<DibImage> image_;     ///< In DIB memory: the image, once there is one.
    std::unique_ptr<BitmapImage> drawn_;  ///< In a `Bitmap`: always.
};

/// `pixmap` when it is a `WinPIPixmap` that keeps its pixels in a `Bitmap`, else null.
WinPIPixmap* InBitmapStorage(PIPixmap* pixmap);
const WinPIPixmap* InBitmapStorage(const PIPixmap* pixmap);

/// One use of a pixmap's drawing context, which all uses of the pixmap share: the context is made for the
/// first and goes with the last, so that its clip and modes stay for as long as anyone holds it. Making one
/// throws the assertion error when the pixmap has no `Bitmap`; an empty one holds nothing.
class GraphicsUse {
public:
    GraphicsUse() = default;
    explicit GraphicsUse(WinPIPixmap& pixmap) : graphics_(&pixmap.AcquireGraphics()), pixmap_(&pixmap) {}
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
    WinPIPixmap* pixmap_ = nullptr;
};
