#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/encoding/video_encoder.h"
#include "transcode/encoder_library/preset.h"

namespace Vidurer {

/// A WAV file's header: RIFF, a 16-byte format chunk and the data chunk's header.
inline constexpr std::size_t kWavHeaderSize = 44;

/// The header of a WAV file of 16-bit stereo PCM at `rate` samples a second, with `data_bytes` of sound.
std::array<std::uint8_t, kWavHeaderSize> WavHeader(std::uint32_t data_bytes, std::uint32_t rate);

/// The pictures a second of a preset's frame rate code.
platform::encoding::FrameRate CodedRate(std::uint32_t code);

/// What the name of a preset's sound file ends in, after the stem of the video's.
const char16_t* AudioExtension(PresetAudio audio);

/// The codec id of a preset's sound.
std::uint32_t AudioCodecID(PresetAudio audio);

}  // namespace Vidurer
