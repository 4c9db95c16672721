#pragma once

#include <cstdint>

// In Hz.
inline constexpr std::uint32_t kDVDSamplingRate = 48'000;
inline constexpr std::uint32_t kCDSamplingRate = 44'100;
/// The rates of real sound, which a reader converts to the disc's.
inline constexpr std::uint32_t kLowestSoundRate = 1'000;
inline constexpr std::uint32_t kHighestSoundRate = 384'000;

/// What DVD-Video allows of linear PCM.
namespace lpcm {

inline constexpr std::uint32_t kDoubleSamplingRate = 2 * kDVDSamplingRate;
/// At `kDVDSamplingRate`. A frame lasts as long at the double rate.
inline constexpr std::uint32_t kSamplesPerFrame = 80;
inline constexpr std::uint32_t kMostChannels = 8;
/// In bits per second.
inline constexpr std::uint32_t kHighestBitRate = 6'144'000;

constexpr bool IsSampleSize(std::uint32_t bits) { return bits == 16 || bits == 20 || bits == 24; }

}  // namespace lpcm
