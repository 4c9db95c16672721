/*
 * Writes zeros in blocks of at most 256 bytes, so 600 go out as 256, 256 and 88.
 */
#include "vcd/info/padding.h"

#include <array>
#include <ostream>

void WriteZeros(std::ostream& out, std::uint32_t count) {
    static constexpr std::array<char, 256> kZeros{};
    while (count > 0) {
        const std::uint32_t part = count < kZeros.size() ? count : kZeros.size();
        out.write(kZeros.data(), part);
        count -= part;
    }
}
