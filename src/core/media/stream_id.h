#pragma once

#include <compare>
#include <cstdint>

/// The code byte of a packet's start code, which names the packet's stream.
namespace stream_id {

inline constexpr std::uint8_t kLowest = 0xBC;
inline constexpr std::uint8_t kPrivate1 = 0xBD;
inline constexpr std::uint8_t kPadding = 0xBE;
inline constexpr std::uint8_t kPrivate2 = 0xBF;
inline constexpr std::uint8_t kAudio = 0xC0;
inline constexpr std::uint8_t kAudioExtension = 0xD0;
inline constexpr std::uint8_t kVideo = 0xE0;

constexpr bool IsAudio(std::uint8_t id) { return (id & 0xE0) == kAudio; }
constexpr bool IsVideo(std::uint8_t id) { return (id & 0xF0) == kVideo; }

}  // namespace stream_id

/// The first payload byte of a private packet on a DVD. The low bits hold the stream's number.
namespace substream_id {

// Private stream 1.
inline constexpr std::uint8_t kSubpicture = 0x20;
inline constexpr std::uint8_t kAC3 = 0x80;
inline constexpr std::uint8_t kDTS = 0x88;
inline constexpr std::uint8_t kSDDS = 0x90;
inline constexpr std::uint8_t kLPCM = 0xA0;
inline constexpr std::uint8_t kDIVX = 0xFF;

// Private stream 2.
inline constexpr std::uint8_t kPCI = 0x00;
inline constexpr std::uint8_t kDSI = 0x01;

inline constexpr std::uint8_t kSubpictureNumberMask = 0x1F;
inline constexpr std::uint8_t kAudioNumberMask = 0x07;

// The bytes in front of the elementary data, the id included.
inline constexpr std::uint32_t kSubpictureHeaderSize = 1;
inline constexpr std::uint32_t kAudioHeaderSize = 4;
inline constexpr std::uint32_t kLPCMHeaderSize = 7;

constexpr bool IsSubpicture(std::uint8_t id) { return (id & ~kSubpictureNumberMask) == kSubpicture; }
constexpr bool IsAC3(std::uint8_t id) { return (id & ~kAudioNumberMask) == kAC3; }
constexpr bool IsLPCM(std::uint8_t id) { return (id & ~kAudioNumberMask) == kLPCM; }

}  // namespace substream_id

/// Names one elementary stream of a multiplex.
struct StreamKey {
    std::uint8_t stream_id = 0;
    std::uint8_t substream_id = 0;  ///< 0 outside private stream 1.

    auto operator<=>(const StreamKey&) const = default;
};
