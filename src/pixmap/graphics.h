#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "core/util/geometry.h"
#include "pixmap/bitmap.h"
#include "pixmap/pixel_color.h"

class PIPixmap;

/// How edges of shapes are drawn; AntiAlias and HighQuality smooth them.
enum class SmoothingMode : std::int32_t {
    Invalid = -1,
    Default = 0,
    HighSpeed = 1,
    HighQuality = 2,
    None = 3,
    AntiAlias = 4,
};

/// The filter that scaled pictures are drawn with.
enum class InterpolationMode : std::int32_t {
    Invalid = -1,
    Default = 0,
    LowQuality = 1,
    HighQuality = 2,
    Bilinear = 3,
    Bicubic = 4,
    NearestNeighbor = 5,
    HighQualityBilinear = 6,
    HighQualityBicubic = 7,
};

/// Kept for callers that ask for it; compositing is straight-alpha source-over at every quality.
enum class CompositingQuality : std::int32_t {
    Invalid = -1,
    Default = 0,
    HighSpeed = 1,
    HighQuality = 2,
    GammaCorrected = 3,
    AssumeLinear = 4,
};

/// How text is rasterised. Text is always drawn with grey antialiasing and no hinting, so that a menu gives
/// the same pixels everywhere; the hint is kept for the callers that set and read it.
enum class TextRenderingHint : std::int32_t {
    SystemDefault = 0,
    SingleBitPerPixelGridFit = 1,
    SingleBitPerPixel = 2,
    AntiAliasGridFit = 3,
    AntiAlias = 4,
    ClearTypeGridFit = 5,
};

class Graphics;

/// Throws the drawing error numbered by `status` (`QK_X`) unless it is Ok: for drawings whose failure no
/// caller can go on from, such as a picture turned into a pixmap of its own.
void ThrowIfFailed(GraphicsStatus status);

/// A picture converted once to the format of the pixmap it is drawn into, so that it can be drawn there
/// again and again without converting. A picture with alpha keeps it, and is laid over the target by it.
class CachedBitmap {
public:
    /// Without pixels, and with the status that says why, when the area holds no pixel of the source.
    static std::unique_ptr<CachedBitmap> Create(const PIPixmap& source, const PiRect& area,
                                                const Graphics& target);
    ~CachedBitmap();

    PiSize GetSize() const;
    const PIPixmap* GetPixels() const { return pixels_.get(); }

    /// The status of the conversion: Ok, or why there is nothing to draw.
    GraphicsStatus GetLastStatus() const { return status_; }

private:
    CachedBitmap(std::unique_ptr<PIPixmap> pixels, GraphicsStatus status);

    std::unique_ptr<PIPixmap> pixels_;
    GraphicsStatus status_;
};

/// A drawing context over a pixmap. Its clip bounds every drawing into the pixmap; its world scale multiplies
/// every coordinate given to it. Pictures are drawn with the pixmap scaler: copies and quarter turns at equal
/// size are exact, and a picture that has alpha is laid over the target by it. Nothing throws: each call
/// answers a status, and the last one that was not Ok is kept.
///
/// The pixmap outlives the context, which locks its pixels only while a call draws.
class Graphics {
public:
    explicit Graphics(PIPixmap& target);
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;
    ~Graphics();

    PIPixmap& GetTarget() const { return target_; }

    // The clip, in pixels of the target, and never larger than it.
    void SetClip(const PiRect& clip);
    void IntersectClip(const PiRect& clip);
    void ResetClip();
    PiRect GetClipBounds() const { return clip_; }
    bool IsClipEmpty() const { return clip_.IsEmpty(); }

    /// Multiplies the world scale, which starts at 1.
    void ScaleTransform(float x, float y);
    void ResetTransform();
    std::array<float, 2> GetWorldScale() const { return scale_; }

    void SetSmoothingMode(SmoothingMode mode) { smoothing_ = mode; }
    SmoothingMode GetSmoothingMode() const { return smoothing_; }
    void SetInterpolationMode(InterpolationMode mode);
    InterpolationMode GetInterpolationMode() const { return interpolation_; }
    void SetCompositingQuality(CompositingQuality quality) { compositing_ = quality; }
    CompositingQuality GetCompositingQuality() const { return compositing_; }
    void SetTextRenderingHint(TextRenderingHint hint) { text_hint_ = hint; }
    TextRenderingHint GetTextRenderingHint() const { return text_hint_; }

    GraphicsStatus GetLastStatus() const { return last_status_; }
    /// Keeps `status` as the last one unless it is Ok, and answers it.
    GraphicsStatus Record(GraphicsStatus status);
    /// Keeps `status` as the last, unless it is Ok, for a call that answers nothing.
    void Keep(GraphicsStatus status);

    /// Replaces every pixel inside the clip by the colour, alpha included.
    GraphicsStatus Clear(std::uint32_t argb);

    /// Draws the area `from` of `image` onto the area `to`, scaling by the interpolation mode.
    [[nodiscard]] GraphicsStatus DrawImage(const PIPixmap& image, const PiFRect& to, const PiRect& from);
    /// The whole picture at its own size, with its top left corner at `at`.
    [[nodiscard]] GraphicsStatus DrawImage(const PIPixmap& image, PiPoint at);

    /// Draws the area `from` of `image` onto the parallelogram whose upper left, upper right and lower left
    /// corners are `corners`. Quarter turns and mirrors are drawn; any other shape answers NotImplemented.
    [[nodiscard]] GraphicsStatus DrawImage(const PIPixmap& image, const std::array<PiFPoint, 3>& corners,
                                           const PiRect& from);

    [[nodiscard]] GraphicsStatus DrawCachedBitmap(const CachedBitmap& cached, std::int32_t x, std::int32_t y);

    /// Lays `colors` over the target's line `y` from column `x` on, each by its alpha and, when given, by
    /// the coverage of the same place (0 to 255). The run is in pixels of the target; the clip bounds it.
    GraphicsStatus BlendRun(std::int32_t x, std::int32_t y, std::span<const PixelColor> colors,
                            std::span<const std::uint8_t> coverage = {});

    /// The pixmap for drawing with raster operations of its own, until `ReleaseHDC`. A second one while the
    /// first is out is refused: null, and ObjectBusy.
    PIPixmap* GetHDC();
    void ReleaseHDC(PIPixmap* device);

private:
    PIPixmap& target_;
    PiRect clip_;
    std::array<float, 2> scale_ = {1, 1};
    SmoothingMode smoothing_ = SmoothingMode::Default;
    InterpolationMode interpolation_ = InterpolationMode::Default;
    CompositingQuality compositing_ = CompositingQuality::Default;
    TextRenderingHint text_hint_ = TextRenderingHint::SystemDefault;
    GraphicsStatus last_status_ = GraphicsStatus::Ok;
    bool device_out_ = false;
};
