#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media/audio_block.h"
#include "platform/media/status.h"

namespace platform::media {

/// The sound that an `AudioConverter` makes.
struct AudioTarget {
    std::int32_t sample_rate = 48000;
    std::int32_t channels = 2;
    /// 16 (signed, little-endian) or 8 (unsigned).
    std::int32_t bits = 16;
};

/// Changes the rate and channels of 16-bit blocks, with the resampler's default filter and mixing matrix,
/// those of `ffmpeg -ar R -ac C`. The source's rate and channels come from the first block; a later block
/// that differs restarts the resampler. One thread at a time.
class AudioConverter {
public:
    struct Opened;

    static Opened Open(const AudioTarget& target);

    AudioConverter(const AudioConverter&) = delete;
    AudioConverter& operator=(const AudioConverter&) = delete;
    ~AudioConverter();

    const AudioTarget& Target() const { return target_; }

    /// Appends the converted bytes to `out`, interleaved, little-endian.
    MediaStatus Convert(const AudioBlock& block, std::vector<std::uint8_t>& out);
    /// Appends what the resampler's filter still holds, as at the end of the sound.
    MediaStatus Drain(std::vector<std::uint8_t>& out);

private:
    struct Library;

    AudioConverter(const AudioTarget& target, std::unique_ptr<Library> library);

    AudioTarget target_;
    std::unique_ptr<Library> library_;
};

struct [[nodiscard]] AudioConverter::Opened {
    MediaStatus status = MediaStatus::Failed;
    std::unique_ptr<AudioConverter> converter;
};

}  // namespace platform::media
