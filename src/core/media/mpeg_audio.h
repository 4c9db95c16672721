#pragma once

#include <array>
#include <cstdint>

/// The values behind the header fields of an MPEG-1 audio frame (ISO/IEC 11172-3).
namespace mpeg_audio {

inline constexpr std::uint32_t kSyncWord = 0xFFF;
inline constexpr unsigned kSyncBits = 12;

/// In Hz, by sampling-frequency index; 0 for the reserved one.
inline constexpr std::array<std::uint32_t, 4> kSamplingRates = {44100, 48000, 32000, 0};

/// In kbit/s, by bit-rate index; 0 for free format.
using BitRates = std::array<std::uint16_t, 15>;
inline constexpr BitRates kLayer1BitRates = {0,   32,  64,  96,  128, 160, 192, 224,
                                             256, 288, 320, 352, 384, 416, 448};
inline constexpr BitRates kLayer2BitRates = {0,   32,  48,  56,  64,  80,  96, 112,
                                             128, 160, 192, 224, 256, 320, 384};
inline constexpr BitRates kLayer3BitRates = {0,   32,  40,  48,  56,  64,  80, 96,
                                             112, 128, 160, 192, 224, 256, 320};

}  // namespace mpeg_audio
