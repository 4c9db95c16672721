#pragma once

#include <cstdint>

#include "core/util/four_cc.h"

// The numbers by which callers name the library's media, components, properties and capabilities.
namespace Vidurer {

/// The medium of `IsMediaPresent`, `GetInputProps`, `AcquireCodec` and `WriteSample`.
enum MediaType : std::uint32_t { kAudio = 0, kVideo = 1 };

/// The kind of a property's value.
enum PropertyType : std::uint32_t { kUInt32 = 1, kFloat = 2, kBool = 3 };

/// Components of `SetProperty` and `GetProperty`.
namespace component {
inline constexpr std::uint32_t kAudio = 4;
inline constexpr std::uint32_t kVideo = 5;
inline constexpr std::uint32_t kMultiplexer = 6;
}  // namespace component

namespace audio_property {
inline constexpr std::uint32_t kBitRate = 25;           ///< kbit/s.
inline constexpr std::uint32_t kLayer = 202;            ///< MPEG audio layer, 0 for other codecs.
inline constexpr std::uint32_t kDolbyByteOrder = 1500;  ///< 1: AC-3 as it is sent; 0: in 16-bit words.
}  // namespace audio_property

namespace video_property {
inline constexpr std::uint32_t kTVSystem = 2;  ///< 0 NTSC, 1 PAL.
inline constexpr std::uint32_t kFrameRateCode = 3;
inline constexpr std::uint32_t kAspectCode = 8;  ///< 2 for 4:3, 3 for 16:9.
inline constexpr std::uint32_t kMaxRate = 9;     ///< Mbit/s, as every rate below.
inline constexpr std::uint32_t kMeanRate = 10;
inline constexpr std::uint32_t kMinRate = 11;
inline constexpr std::uint32_t kOnePass = 27;  ///< 1 forces a single pass.
inline constexpr std::uint32_t kConstantRate = 30;
inline constexpr std::uint32_t kRateControl = 31;  ///< 0 variable, 1 constant.
inline constexpr std::uint32_t kTopFieldFirst = 323;
inline constexpr std::uint32_t kProgressiveFrames = 409;
inline constexpr std::uint32_t kProgressiveSequence = 416;
inline constexpr std::uint32_t kDynamicGOPs = 476;  ///< Always on: groups may start where a request asks.
}  // namespace video_property

namespace multiplexer_property {
inline constexpr std::uint32_t kOutputKind = 250;
/// Each medium goes to an elementary stream of its own, which is all this library writes.
inline constexpr std::uint32_t kElementaryStreams = 7;
}  // namespace multiplexer_property

/// Codes of `video_property::kFrameRateCode`.
namespace frame_rate_code {
inline constexpr std::uint32_t kFilm = 1;  ///< 23.976, shown at 29.97 by 3:2 pulldown.
inline constexpr std::uint32_t kPAL = 3;   ///< 25.
inline constexpr std::uint32_t kNTSC = 4;  ///< 29.97.
inline constexpr std::uint32_t kNTSCDropFrame = 0x80000004;
}  // namespace frame_rate_code

/// Codec identifiers, which the preset file parser answers as decimal text.
namespace codec_id {
inline constexpr std::uint32_t kDolbyDigital = FourCC("dlby");
inline constexpr std::uint32_t kMpegAudio = FourCC("ZQAu");
inline constexpr std::uint32_t kPCM = FourCC("PCMA");
inline constexpr std::uint32_t kMpeg1Video = FourCC("ZQv1");
inline constexpr std::uint32_t kMpeg2Video = FourCC("ZQv2");
}  // namespace codec_id

/// In a capability word or count: any value is accepted.
inline constexpr std::uint32_t kAnyValue = 0x40000000;

/// Flags of `GetInputCaps`, one block each.
namespace caps {
inline constexpr std::uint32_t kAudioSupported = 0x1;  ///< One byte.
inline constexpr std::uint32_t kVideoSupported = 0x2;  ///< One byte.
inline constexpr std::uint32_t kChunkSize = 0x400;     ///< Sample frames.
inline constexpr std::uint32_t kAudioTypes = 0x800;
inline constexpr std::uint32_t kAudioEncodings = 0x1000;  ///< Bit 0: PCM.
inline constexpr std::uint32_t kSampleSizes = 0x2000;     ///< Bit 0: 8, bit 1: 16, bit 3: 24 bits.
inline constexpr std::uint32_t kChannelModes = 0x4000;    ///< A count, then up to 16 values.
inline constexpr std::uint32_t kSampleRates = 0x8000;     ///< A count, then up to 16 values.
inline constexpr std::uint32_t kChannelCount = 0x10000;
inline constexpr std::uint32_t kVideoTypes = 0x20000;
inline constexpr std::uint32_t kColorSpaces = 0x40000;  ///< `kColorBGR24`, `kColorBGRA32`, `kColorI420`.
inline constexpr std::uint32_t kFrameRates = 0x80000;   ///< Two floats: the lowest and the highest.
inline constexpr std::uint32_t kFrameSizes = 0x100000;  ///< A count, then up to 8 {width, height} pairs.

inline constexpr std::uint32_t kColorBGR24 = 0x20;
inline constexpr std::uint32_t kColorBGRA32 = 0x80;
/// Planar 4:2:0 YUV in BT.601 limited range: three planes, the luma and the blue and red differences.
inline constexpr std::uint32_t kColorI420 = 0x100;
}  // namespace caps

/// Standard metadata items.
namespace metadata_item {
inline constexpr std::uint32_t kCreator = 1011;
inline constexpr std::uint32_t kProjectPath = 1041;
}  // namespace metadata_item

enum enumVLang : std::uint32_t {};
enum enumVCountryCode : std::uint32_t {};

}  // namespace Vidurer
