#pragma once

#include <cstdint>

#include "core/media/frame_sizes.h"

class FileSpec;
class M2VFrameEncoder;
class PIPixmap;

/// A still must come in under the buffer that a player decodes it from: 224 KiB on a DVD and for a Super
/// Video CD's or a Video CD's full-resolution still, 46 KiB for a Video CD's ordinary one.
inline constexpr std::int64_t kStillBufferBytes = 229'376;
inline constexpr std::int64_t kVideoCDStillBufferBytes = 47'104;

/// Makes an MPEG still from a pixmap: fill in the settings, then call `Encode`, as often as needed.
class MPEGStillEncoder {
public:
    // The settings take the numbers that projects and stream descriptions store.
    enum VideoMode : std::int32_t { k625Lines = 1, k525Lines = 2 };
    enum Aspect : std::int32_t { k4By3 = 1, k16By9 = 2, k4By3Pels625 = 7, k4By3Pels525 = 11 };
    enum Format : std::int32_t { kMpeg1, kMpeg2 };

    /// An answer other than 0 asks to cancel.
    using ProgressCallback = std::int32_t (*)(std::int64_t done, std::int64_t total, void* user_data);

    /// Also sets `height` to the one that goes with `width` in that mode.
    void SetVideoMode(std::int32_t mode);

    /// Replaces `output`. Row 0 of `picture` is the top. A failure throws, and leaves no file.
    void Encode(const FileSpec& output, const PIPixmap& picture, ProgressCallback callback = nullptr,
                void* user_data = nullptr) const;

    /// Hands the settings to `encoder`, and throws for any that it cannot take.
    void ConfigureEncoder(M2VFrameEncoder& encoder, const FileSpec& output) const;

    std::int32_t videoMode = k525Lines;
    std::int32_t aspect = k4By3;
    std::int32_t format = kMpeg2;
    std::int32_t width = frame_size::kFullWidth;
    std::int32_t height = frame_size::kNTSCHeight;
    bool progressive = false;
    std::int32_t quality = 1;   ///< From 1, the finest, to 31.
    std::uint32_t bitRate = 0;  ///< Bits per second; 0 leaves it to the encoder.
};
