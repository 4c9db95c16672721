#pragma once

#include <cstdint>
#include <memory>

#include "transcode/encoder_library/time_codes.h"

namespace Vidurer {

/// What the caller will write to one medium of an encoder: checked against what the encoder's preset takes.
/// Video and audio share the one class; each medium has its own object.
class CInputProps {
public:
    struct Video {
        std::uint32_t input_type = 1;
        std::uint32_t color_space = 0x20;
        float frame_rate = 0;
        std::uint32_t height = 0;
        std::uint32_t width = 0;
        bool top_field_first = true;
        std::uint32_t duration = 0;  ///< Pictures.
    };

    struct Audio {
        std::uint32_t sample_size = 16;  ///< Bits.
        std::uint32_t frequency = 48'000;
        std::uint32_t encoding = 1;  ///< 1: PCM.
        std::uint32_t channels = 2;
        std::uint32_t input_type = 1;
        std::uint32_t chunk_size = 0;  ///< Sample frames; 0 for any.
        std::uint32_t duration = 0;    ///< Sample frames.
    };

    /// The limits that the setters check against.
    struct Limits {
        float lowest_rate = 0;
        float highest_rate = 0;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };

    /// What the encoder reads when it codes: the object and the encoder share it.
    struct State {
        Video video;
        Audio audio;
    };

    CInputProps(std::uint32_t media_type, Limits limits, std::shared_ptr<State> state);

    std::uint32_t SetVideoInputType(std::uint32_t type);
    std::uint32_t SetColorSpace(std::uint32_t color_space);
    std::uint32_t SetVideoFrameRate(float rate);
    std::uint32_t SetVideoFrameSize(std::uint32_t height, std::uint32_t width);
    std::uint32_t SetVideoTopFieldFirst(bool top_field_first);
    std::uint32_t SetVideoDuration(const ZentTimeCode& duration);

    std::uint32_t SetAudioSampleSize(std::uint32_t bits);
    std::uint32_t SetAudioFrequency(std::uint32_t frequency);
    std::uint32_t SetAudioEncoding(std::uint32_t encoding);
    std::uint32_t SetAudioChannels(std::uint32_t channels);
    std::uint32_t SetAudioInputType(std::uint32_t type);
    std::uint32_t SetAudioChunkSize(std::uint32_t frames);
    std::uint32_t SetAudioDuration(const ZentTimeCode& duration);

    std::uint32_t GetMediaType() const { return media_type_; }
    const Video& GetVideo() const { return state_->video; }
    const Audio& GetAudio() const { return state_->audio; }

private:
    bool IsVideo() const;

    std::uint32_t media_type_;
    Limits limits_;
    std::shared_ptr<State> state_;
};

}  // namespace Vidurer
