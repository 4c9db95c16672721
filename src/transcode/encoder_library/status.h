#pragma once

#include <cstdint>

/// The encoder library: MPEG video, AC-3, Layer II and PCM elementary streams made from pictures and samples,
/// as an encoder preset describes them. Every call answers one of these statuses.
namespace Vidurer {

inline constexpr std::uint32_t kOk = 0;
/// An argument that is null, too small, or outside what the preset allows.
inline constexpr std::uint32_t kBadArgument = 0x56450001;
/// A property, medium or format that this library does not have.
inline constexpr std::uint32_t kUnsupported = 0x56450002;
/// A call that the encoder's state does not allow now, such as a sample outside a pass.
inline constexpr std::uint32_t kWrongState = 0x56450003;
/// A service, property or item that is not there.
inline constexpr std::uint32_t kNotFound = 0x56450004;
/// A file that could not be made, written or closed.
inline constexpr std::uint32_t kIOError = 0x56450005;

}  // namespace Vidurer
