/*
 * Builds the 44-byte header of a WAV file and maps a preset's frame rate code and audio codec to
 * the frame rate, file name ending and codec id of the output.
 */
#include "transcode/encoder_library/output_formats.h"

#include <cstring>

#include "transcode/encoder_library/identifiers.h"

namespace Vidurer {
namespace {

// Stores the lowest byte first whatever the host's byte order, as RIFF demands: 44,100 (0xAC44) in
// 4 bytes becomes 44 AC 00 00. `bytes` must not exceed 4, since shifting a 32-bit value by 32 or
// more is undefined.
void PutLE(std::uint8_t* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::array<std::uint8_t, kWavHeaderSize> WavHeader(std::uint32_t data_bytes, std::uint32_t rate) {
    constexpr std::uint32_t kChannels = 2, kBytesPerSample = 2, kPCMFormat = 1;
    std::array<std::uint8_t, kWavHeaderSize> header{};
    std::memcpy(header.data(), "RIFF", 4);
    // RIFF counts what follows its own 8 bytes of tag and size, so 1,000 bytes of sound give
    // 1,036.
    PutLE(&header[4], data_bytes + kWavHeaderSize - 8, 4);
    std::memcpy(&header[8], "WAVEfmt ", 8);
    PutLE(&header[16], 16, 4);
    PutLE(&header[20], kPCMFormat, 2);
    PutLE(&header[22], kChannels, 2);
    PutLE(&header[24], rate, 4);
    PutLE(&header[28], rate * kChannels * kBytesPerSample, 4);
    PutLE(&header[32], kChannels * kBytesPerSample, 2);
    PutLE(&header[34], 8 * kBytesPerSample, 2);
    std::memcpy(&header[36], "data", 4);
    PutLE(&header[40], data_bytes, 4);
    return header;
}

platform::encoding::FrameRate CodedRate(std::uint32_t code) {
    switch (code) {
        case frame_rate_code::kFilm: return {24000, 1001};
        case frame_rate_code::kPAL: return {25, 1};
        // Codes other than film and PAL, the NTSC ones among them, run at 29.97.
        default: return {30000, 1001};
    }
}

const char16_t* AudioExtension(PresetAudio audio) {
    switch (audio) {
        case PresetAudio::DolbyDigital: return u"_Audio.ac3";
        case PresetAudio::MpegAudio: return u"_Audio.mpa";
        default: return u"_Audio.wav";
    }
}

std::uint32_t AudioCodecID(PresetAudio audio) {
    switch (audio) {
        case PresetAudio::DolbyDigital: return codec_id::kDolbyDigital;
        case PresetAudio::MpegAudio: return codec_id::kMpegAudio;
        default: return codec_id::kPCM;
    }
}

}  // namespace Vidurer
