#pragma once

#include <cstdint>
#include <iosfwd>

/// Writes `count` zero bytes, which fill a record out to its boundary.
void WriteZeros(std::ostream& out, std::uint32_t count);

/// The next multiple of `unit` from `size` on.
constexpr std::uint32_t RoundUp(std::uint32_t size, std::uint32_t unit) {
    return (size + unit - 1) / unit * unit;
}
