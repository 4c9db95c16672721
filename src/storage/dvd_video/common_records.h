#pragma once

#include "storage/bsp/bsp_table.h"

// The pieces that many tables of the information files share. A start address counts bytes from the first
// byte of the table that holds it, an end address names the last byte, and a sector is 2,048 bytes.

/// What most tables open with.
struct TableHeader : BSPMolecule<TableHeader, 8> {
    BSPAtom<16> count;
    BSP_RESERVED_BYTES(2);
    BSPAtom<32> end_address;
};

/// A search pointer that only points.
struct OffsetPointer : BSPMolecule<OffsetPointer, 4> {
    BSPAtom<32> start_address;
};

/// A number of title sets.
using VTS_Ns = BSPPaddedAtom<16, 7>;

/// The application type of a title set.
using VTS_CAT = BSPPaddedAtom<32, 4>;

/// Two letters of ISO 639, the first in the high byte.
using LanguageCodeField = BSPAtom<16>;

using NavigationCommandField = BSPAtom<64>;

/// Where a cell or a program chain stands in a block of alternatives.
enum class BlockMode { None = 0, First = 1, Middle = 2, Last = 3 };
