#include "platform/media/sound_fields.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "platform/media/audio_formats.h"

namespace platform::media {

namespace {

/// The names that the formats of sound give the fields of their rate and channels, in the containers where
/// the decoder takes them from the format's own header rather than from the container's.
struct SoundFields {
    std::string_view container;
    std::string_view codec;
    std::string_view rate;
    std::string_view channels;
};
constexpr SoundFields kSoundFields[] = {
    {"ogg", "vorbis", "audio_sample_rate", "audio_channels"},  // Vorbis I, its identification header
    {"ogg", "opus", "Input Sample Rate", "Output Channel Count"},
    {"ogg", "flac", "sample rate", "number of channels"},  // FLAC, its STREAMINFO block
    {"flac", "flac", "sample rate", "number of channels"},
};

}  // namespace

std::optional<HeaderFieldFault> SoundFieldFault(std::string_view container, const StreamFacts& stream,
                                                std::uint32_t lowest_rate) {
    if (stream.kind != StreamKind::Audio) return std::nullopt;
    const auto named = std::ranges::find_if(kSoundFields, [&](const SoundFields& fields) {
        return fields.container == container && fields.codec == stream.codec_name;
    });
    const SoundFields fields =
        named != std::end(kSoundFields) ? *named : SoundFields{{}, {}, "sample rate", "channels"};
    const std::uint32_t lowest = std::max<std::uint32_t>(lowest_rate, 1);
    if (stream.sample_rate < std::int32_t(lowest) || stream.sample_rate > std::int32_t(kHighestSoundRate)) {
        return HeaderFieldFault{"its header gives a rate of " + std::to_string(stream.sample_rate) + " Hz",
                                std::string(fields.rate),
                                ", where sound is converted from " + std::to_string(lowest) + " to " +
                                    std::to_string(kHighestSoundRate) + " Hz"};
    }
    if (stream.channels <= 0 || stream.channels > std::int32_t(lpcm::kMostChannels)) {
        return HeaderFieldFault{
            "its header gives " + std::to_string(stream.channels) + " channels", std::string(fields.channels),
            ", where sound that is mixed down may have 1 to " + std::to_string(lpcm::kMostChannels)};
    }
    return std::nullopt;
}

}  // namespace platform::media
