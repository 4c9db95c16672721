#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "platform/encoding/status.h"

namespace platform::encoding {

enum class AudioCodec {
    Ac3,     ///< Dolby Digital.
    Layer2,  ///< MPEG-1 audio Layer II.
    Pcm16,   ///< Interleaved little-endian 16-bit samples; the bit rate is ignored.
};

/// Stereo in, stereo out.
struct AudioSettings {
    AudioCodec codec = AudioCodec::Ac3;
    int bit_rate = 224'000;  ///< Bits per second.
    int output_rate = 48'000;
    int input_rate = 48'000;
};

using AudioFrameSink = std::function<void(std::span<const std::uint8_t> frame)>;

/// Takes interleaved 16-bit stereo samples at the input rate, resamples them and gives whole coded frames.
class AudioEncoder {
public:
    virtual ~AudioEncoder() = default;

    /// `samples` holds left and right in turn; its length is even.
    virtual EncodeStatus Encode(std::span<const std::int16_t> samples, const AudioFrameSink& sink) = 0;
    /// Pads the last frame with silence and codes all that is held back. No sample may follow.
    virtual EncodeStatus Finish(const AudioFrameSink& sink) = 0;
};

struct [[nodiscard]] OpenedAudioEncoder {
    EncodeStatus status = EncodeStatus::Ok;
    std::unique_ptr<AudioEncoder> encoder;
};

OpenedAudioEncoder OpenAudioEncoder(const AudioSettings& settings);

}  // namespace platform::encoding
