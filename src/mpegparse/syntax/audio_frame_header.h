#pragma once

#include <cstdint>
#include <optional>

#include "mpegparse/syntax/bit_extractor.h"

namespace MPEGSystemStreamParser {

/// The two layer bits of an MPEG audio header.
enum class AudioLayer : std::uint8_t { Reserved, III, II, I };

/// The header of an MPEG audio frame (ISO/IEC 11172-3) and what follows from it. The MPEG-1 tables apply
/// whatever `ID` says.
struct AudioFrameHeader {
    static constexpr std::size_t kSize = 4;
    static constexpr std::uint8_t kFirstByte = 0xFF;
    static constexpr std::uint8_t kFreeFormatIndex = 0;

    std::uint8_t ID = 0;
    AudioLayer layer = AudioLayer::Reserved;
    bool protection_bit = false;
    std::uint8_t bitrate_index = 0;
    std::uint8_t sampling_frequency = 0;
    bool padding_bit = false;
    bool private_bit = false;
    std::uint8_t mode = 0;
    std::uint8_t mode_extension = 0;
    bool copyright = false;
    bool original_copy = false;
    std::uint8_t emphasis = 0;

    std::uint32_t bit_rate = 0;       ///< Bits per second; 0 for free format and the forbidden values.
    std::uint32_t sampling_rate = 0;  ///< Hz; 0 for the reserved code.
    std::uint32_t channels = 0;
    std::uint32_t frame_length = 0;    ///< Bytes, the header included; 0 when either rate is 0.
    std::uint64_t frame_position = 0;  ///< The stream offset of the first sync byte.
};

bool BeginsWithAudioSync(ByteSpan bytes);

/// Nothing unless `bytes` begin with the sync word and hold a whole header.
std::optional<AudioFrameHeader> ParseAudioFrameHeader(ByteSpan bytes);

/// In bits per second; 0 when the index has no rate.
std::uint32_t AudioBitRate(AudioLayer layer, unsigned bitrate_index);

constexpr std::uint32_t AudioSamplesPerFrame(AudioLayer layer) { return layer == AudioLayer::I ? 384 : 1152; }

std::uint32_t AudioFrameLength(AudioLayer layer, std::uint32_t bit_rate, std::uint32_t sampling_rate,
                               bool padded);

}  // namespace MPEGSystemStreamParser
