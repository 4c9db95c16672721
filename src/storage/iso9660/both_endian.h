#pragma once

#include <cstdint>

#include "storage/bsp/bsp_molecule.h"

namespace iso9660 {

/// A number that ISO 9660 records twice, little-endian and then big-endian (ECMA-119 7.2.3, 7.3.3). A
/// reader takes the big-endian half.
template <unsigned Width>
struct BothEndian : BSPMolecule<BothEndian<Width>, Width / 4> {
    using Value = bsp::UnsignedFor<Width>;

    BSPAtom<Width> little_endian;  ///< Its bytes in reverse, since a record is read most significant first.
    BSPAtom<Width> big_endian;

    Value Get() const { return big_endian; }
    void Set(Value value) {
        little_endian = ReversedBytes(value);
        big_endian = value;
    }

private:
    static constexpr Value ReversedBytes(Value value) {
        Value reversed = 0;
        for (unsigned byte = 0; byte < Width / 8; ++byte, value >>= 8)
            reversed = reversed << 8 | (value & 0xFF);
        return reversed;
    }
};

}  // namespace iso9660
