#pragma once

#include <bit>
#include <cstdint>

#include "storage/bsp/bsp_molecule.h"

namespace iso9660 {

/// A number of `Width` bits in one byte order (ECMA-119 7.2 and 7.3). The path tables come in two copies,
/// one of each order.
template <unsigned Width, std::endian Order>
struct Ordered : BSPMolecule<Ordered<Width, Order>, Width / 8> {
    using Value = bsp::UnsignedFor<Width>;

    BSPAtom<Width> bits;  ///< As a record reads them, most significant byte first.

    constexpr Value Get() const { return Order == std::endian::big ? Value{bits} : ReversedBytes(bits); }
    constexpr void Set(Value value) { bits = Order == std::endian::big ? value : ReversedBytes(value); }

private:
    static constexpr Value ReversedBytes(Value value) {
        Value reversed = 0;
        for (unsigned byte = 0; byte < Width / 8; ++byte, value >>= 8)
            reversed = static_cast<Value>(reversed << 8 | (value & 0xFF));
        return reversed;
    }
};

template <unsigned Width>
using LittleEndian = Ordered<Width, std::endian::little>;
template <unsigned Width>
using BigEndian = Ordered<Width, std::endian::big>;

/// A number that ISO 9660 records twice, little-endian and then big-endian (ECMA-119 7.2.3, 7.3.3). A
/// reader takes the big-endian half.
template <unsigned Width>
struct BothEndian : BSPMolecule<BothEndian<Width>, Width / 4> {
    using Value = bsp::UnsignedFor<Width>;

    LittleEndian<Width> little_endian;
    BigEndian<Width> big_endian;

    constexpr Value Get() const { return big_endian.Get(); }
    constexpr void Set(Value value) {
        little_endian.Set(value);
        big_endian.Set(value);
    }
    constexpr bool HalvesAgree() const { return little_endian.Get() == big_endian.Get(); }
};

}  // namespace iso9660
