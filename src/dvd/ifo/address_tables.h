#pragma once

#include "storage/dvd_video/common_records.h"

// Where the cells and VOBUs of a domain lie, in sectors from the first of its VOB set. The manager's menus, a
// title set's menus and its titles each have both tables, in the same form.

struct C_ADTI : BSPMolecule<C_ADTI, 8> {
    BSPAtom<16> VOB_Ns;  ///< The number of VOBs, which does not follow from the entries.
    BSP_RESERVED_BYTES(2);
    BSPAtom<32> end_address;
};

/// A contiguous piece of a cell.
struct CPI : BSPMolecule<CPI, 12> {
    BSPAtom<16> C_VOB_IDN;
    BSPAtom<8> C_IDN;
    BSP_RESERVED_BYTES(1);
    BSPAtom<32> start_sector;
    BSPAtom<32> end_sector;
};

using C_ADT = BSPTable<C_ADTI, CPI>;
using VMGM_C_ADT = C_ADT;
using VTSM_C_ADT = C_ADT;
using VTS_C_ADT = C_ADT;

struct VOBU_ADMAPI : BSPMolecule<VOBU_ADMAPI, 4> {
    BSPAtom<32> end_address;
};

/// The first sector of a VOBU.
using VOBU_AD = BSPAtom<32>;

using VOBU_ADMAP = BSPTable<VOBU_ADMAPI, VOBU_AD>;
using VMGM_VOBU_ADMAP = VOBU_ADMAP;
using VTSM_VOBU_ADMAP = VOBU_ADMAP;
using VTS_VOBU_ADMAP = VOBU_ADMAP;
