#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

/// MPEG video and system streams are divided by start codes: the prefix 00 00 01 and one code byte.
namespace start_code {

inline constexpr std::array<std::uint8_t, 3> kPrefix = {0, 0, 1};
inline constexpr std::size_t kSize = 4;

inline constexpr std::uint8_t kPicture = 0x00;
inline constexpr std::uint8_t kFirstSlice = 0x01;
inline constexpr std::uint8_t kLastSlice = 0xAF;
inline constexpr std::uint8_t kUserData = 0xB2;
inline constexpr std::uint8_t kSequenceHeader = 0xB3;
inline constexpr std::uint8_t kExtension = 0xB5;
inline constexpr std::uint8_t kSequenceEnd = 0xB7;
inline constexpr std::uint8_t kGroup = 0xB8;
inline constexpr std::uint8_t kProgramEnd = 0xB9;
inline constexpr std::uint8_t kPack = 0xBA;
inline constexpr std::uint8_t kSystemHeader = 0xBB;

constexpr bool IsSlice(std::uint8_t code) { return code >= kFirstSlice && code <= kLastSlice; }

/// Whether `bytes` begin with a whole start code.
constexpr bool Begins(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kSize && bytes[0] == kPrefix[0] && bytes[1] == kPrefix[1] &&
           bytes[2] == kPrefix[2];
}
constexpr bool Begins(std::span<const std::uint8_t> bytes, std::uint8_t code) {
    return Begins(bytes) && bytes[kPrefix.size()] == code;
}

/// The offset of the first prefix in `bytes`. Without one, the offset of the one or two zeros at the end that
/// later bytes could make into a prefix, else the size. So the start code is whole if `kSize` bytes remain.
std::size_t Find(std::span<const std::uint8_t> bytes);

}  // namespace start_code
