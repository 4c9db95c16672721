#pragma once

#include <cstdint>
#include <string>

#include "codecs/video_encoder/encoder_parameters.h"

class PIPixmap;

/// Encodes a pixmap as a file that holds an MPEG video elementary stream of one intra-coded frame. A new
/// encoder makes interlaced 720 x 480 MPEG-2 at 4:3 and the best quality.
///
/// Operations answer 0, or `kFailed` with the reason in `GetErrorText`. Encoders share no state.
class M2VFrameEncoder {
public:
    enum class Mode : std::int32_t { Lines625, Lines525 };
    enum class Aspect : std::int32_t { Standard, Wide };  ///< 4:3 and 16:9.
    using Format = MpegVideo::Syntax;

    static constexpr std::int32_t kFailed = -1;

    M2VFrameEncoder();

    /// Refuses a size that a disc cannot have, and then changes nothing. `bit_rate` is in bits per second, or
    /// 0 for the usual one; it goes into the headers and does not limit the size of the picture.
    [[nodiscard]] std::int32_t SetMode(Mode mode, Format format, std::int32_t width, std::int32_t height,
                                       Aspect aspect, std::uint32_t bit_rate = 0, bool progressive = false);

    /// From 1, the finest, to 31.
    [[nodiscard]] std::int32_t SetQuality(std::int8_t quality);

    std::int32_t SetOutputFile(std::string path);

    /// Row 0 of `picture` is the top whatever its orientation flag says, and what lies beyond the size of the
    /// mode is ignored. A failure leaves no partial file.
    [[nodiscard]] std::int32_t EncodeToFile(const PIPixmap& picture);

    const std::string& GetErrorText() const { return error_text_; }
    /// The system's `errno` when the output file could not be made or written, else 0.
    int GetSystemError() const { return system_error_; }

private:
    std::int32_t Succeed();
    std::int32_t Fail(std::string reason);

    MpegVideo::EncoderParameters parameters_;
    std::string output_path_;
    std::string error_text_;
    int system_error_ = 0;
};
