#pragma once

#include <cstdint>

// The codes of the MPEG and audio parsers that have no message. Thrown, they are DVD errors.
namespace mpeg_status {

inline constexpr std::int32_t kBadData = -1;
inline constexpr std::int32_t kNoStartCode = -1;
inline constexpr std::int32_t kScanFailed = -19016;
inline constexpr std::int32_t kUnsupportedFrameRate = -19017;
inline constexpr std::int32_t kMalformed = -20400;
inline constexpr std::int32_t kMultiplexed = -20407;  ///< Where a bare video stream is expected.
inline constexpr std::int32_t kIncompleteGOP = -20409;
inline constexpr std::int32_t kUnexpectedStartCode = -26399;

}  // namespace mpeg_status

namespace audio_status {

inline constexpr std::int32_t kNoSource = -12002;
inline constexpr std::int32_t kNoSync = -12004;
inline constexpr std::int32_t kOutOfRange = -12010;
inline constexpr std::int32_t kTooFewBytes = -12016;
inline constexpr std::int32_t kUnsupportedSamplingRate = -12017;
inline constexpr std::int32_t kFieldAbsent = -12026;
inline constexpr std::int32_t kNotProvided = -16210;
inline constexpr std::int32_t kMalformedWav = -26207;
inline constexpr std::int32_t kWavSizeBeyondFile = -26208;

}  // namespace audio_status
