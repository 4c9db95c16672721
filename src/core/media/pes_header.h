#pragma once

#include <cstdint>

#include "core/util/clock_ticks.h"

/// The sizes, in bytes, of the optional fields in the header of a program stream's packet.
namespace pes {

inline constexpr std::uint32_t kTimeStampSize = 5;
/// The extension in which the first packet of a stream states the size of its decoder's buffer.
inline constexpr std::uint32_t kBufferFieldSize = 3;

}  // namespace pes

/// A time as the 32 bits of the 90 kHz clock that a DVD and an MPEG map record.
constexpr std::uint32_t To90kHz(Ticks time) { return static_cast<std::uint32_t>(time / kTicksPer90kHz); }
