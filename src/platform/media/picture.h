#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/media/status.h"
#include "platform/media/stream_facts.h"

namespace platform::media {

/// One decoded picture in the decoder's own pixel format, shared rather than copied.
class Picture {
public:
    struct Frame;

    Picture();
    Picture(const Picture&);
    Picture& operator=(const Picture&);
    ~Picture();

    bool IsEmpty() const { return frame_ == nullptr; }
    /// Of the picture as it is shown, upright.
    std::int32_t Width() const;
    std::int32_t Height() const;
    /// Degrees clockwise, 0, 90, 180 or 270, by which the decoded picture is turned to stand upright.
    std::int32_t Rotation() const { return rotation_; }
    void SetRotation(std::int32_t degrees) { rotation_ = degrees; }
    /// Seconds from the container's start; empty when the stream gives no time.
    std::optional<double> Time() const { return time_; }
    /// Seconds that the picture shows for, 0.0 when unknown.
    double Duration() const { return duration_; }
    bool IsKey() const;
    Ratio SampleAspect() const;

    const Frame* Internals() const { return frame_.get(); }
    void Reset(std::shared_ptr<const Frame> frame, std::optional<double> time, double duration);

private:
    std::shared_ptr<const Frame> frame_;
    std::optional<double> time_;
    double duration_ = 0.0;
    std::int32_t rotation_ = 0;
};

enum class PixelLayout : std::int32_t {
    /// Blue, green, red: 3 bytes a pixel.
    Bgr24,
    /// Blue, green, red, alpha: 4 bytes a pixel.
    Bgra,
    /// Planar 4:2:0 YUV in BT.601 limited range, as DVDs and Video CDs code it: the luma plane, then the blue
    /// and the red difference planes, each half as wide and half as high, every plane's rows top first and
    /// unpadded. The size is even.
    Yuv420,
};

enum class RowOrder : std::int32_t { BottomUp, TopDown };

/// Bytes in one row of `width` pixels, padded to a multiple of 4, as device-independent bitmaps store them;
/// of a planar picture, those of a luma row.
std::size_t RowBytes(PixelLayout layout, std::int32_t width);
/// Bytes of a whole picture.
std::size_t PictureBytes(PixelLayout layout, std::int32_t width, std::int32_t height);

/// Converts pictures into the caller's buffers, upright, scaled bicubically to the buffer's size, with the
/// colour matrix and range of each picture, as ffmpeg's own scaling does. It keeps its scaler between calls
/// while the sizes and formats repeat. One thread at a time.
class PictureConverter {
public:
    PictureConverter();
    PictureConverter(const PictureConverter&) = delete;
    PictureConverter& operator=(const PictureConverter&) = delete;
    ~PictureConverter();

    /// Bands of each picture are converted side by side, so that the conversion keeps up with a threaded
    /// decoder. The pixels are the same as when converted whole.
    void ConvertInBands() { in_bands_ = true; }
    /// For pictures that an encoder converts back: every value is rounded to the nearest where the quick
    /// conversion truncates, so that the coded picture keeps the colours of the decoded one; in bands too.
    void ConvertForEncoding() {
        for_encoding_ = true;
        in_bands_ = true;
    }

    /// Readies the conversion of `picture` to `width` × `height` pixels of `layout`: Ok when the converter
    /// takes its format and size, so that a later `Convert` of it can fail only for want of memory.
    MediaStatus Prepare(const Picture& picture, PixelLayout layout, std::int32_t width, std::int32_t height);
    /// `pixels` holds `height` rows of `RowBytes(layout, width)` bytes, or the planes of a planar picture,
    /// whose rows are always top first. Alpha is 255 where the picture has none; a planar picture has none,
    /// and its colours are turned into BT.601's from the picture's own matrix.
    MediaStatus Convert(const Picture& picture, PixelLayout layout, std::int32_t width, std::int32_t height,
                        std::span<std::uint8_t> pixels, RowOrder order = RowOrder::BottomUp);

private:
    struct Scaler;

    /// Scales into `planes`, which lie in `buffer`, by the scaler prepared for the picture.
    MediaStatus Scale(const Picture& picture, PixelLayout layout, int width, int height,
                      std::span<std::uint8_t> buffer, const std::array<std::uint8_t*, 4>& planes,
                      const std::array<int, 4>& strides);
    MediaStatus ConvertPlanar(const Picture& picture, std::int32_t width, std::int32_t height,
                              std::span<std::uint8_t> pixels);

    std::unique_ptr<Scaler> scaler_;
    bool for_encoding_ = false;
    bool in_bands_ = false;
};

}  // namespace platform::media
