#pragma once

#include "storage/dvd_video/common_records.h"
#include "storage/dvd_video/stream_attributes.h"

// The tables that open the information files. Their `_SA` fields and end sectors count sectors from the
// file's first, and are 0 for what is absent. The file's `Layout` fills in the end address and where its
// tables start; the end sectors and the starts of the VOB sets depend on the volume, and are the builder's.

/// The version of the format: major and minor number, a nibble each.
using VERN = BSPPaddedAtom<16, 8>;
inline constexpr std::uint32_t kDVDVideoVersion = 0x10;
inline constexpr std::uint32_t kBuiltDVDVideoVersion = 0x11;  ///< What a build writes.

using ADP_ID = BSPPaddedAtom<16, 2>;

struct VMG_CAT : BSPMolecule<VMG_CAT, 4> {
    BSP_RESERVED_BYTES(1);
    BSPAtom<8> region_mask;  ///< Bit n bars the disc from region n + 1.
    BSP_RESERVED_BYTES(2);
};

/// The disc's place in a set of volumes.
struct VLMS_ID : BSPMolecule<VLMS_ID, 8> {
    BSPAtom<16> volume_count;
    BSPAtom<16> volume_number;
    BSPPaddedAtom<8, 2> side = 1;
    BSP_RESERVED_BYTES(3);
};

struct VMGI_MAT : BSPMolecule<VMGI_MAT, 1024> {
    BSPText<12> VMG_ID;
    BSPAtom<32> vmg_end_sector;
    BSP_RESERVED_BYTES(12);
    BSPAtom<32> vmgi_end_sector;
    VERN version = kDVDVideoVersion;
    VMG_CAT category;
    VLMS_ID volume_set;
    ADP_ID adaptation_id;
    BSP_RESERVED_BYTES(14);
    VTS_Ns title_set_count;
    BSPText<32> provider_id;
    BSPAtom<64> pos_code;
    BSP_RESERVED_BYTES(24);
    BSPAtom<32> end_address;  ///< Takes in the first-play program chain.
    BSPAtom<32> FP_PGCI_SA;   ///< In bytes.
    BSP_RESERVED_BYTES(56);
    BSPAtom<32> VMGM_VOBS_SA;
    BSPAtom<32> TT_SRPT_SA;
    BSPAtom<32> VMGM_PGCI_UT_SA;
    BSPAtom<32> PTL_MAIT_SA;
    BSPAtom<32> VTS_ATRT_SA;
    BSPAtom<32> TXTDT_MG_SA;
    BSPAtom<32> VMGM_C_ADT_SA;
    BSPAtom<32> VMGM_VOBU_ADMAP_SA;
    BSP_RESERVED_BYTES(32);
    MenuStreamAttributes menu;
    BSP_RESERVED_BYTES(512);
};

struct VTSI_MAT : BSPMolecule<VTSI_MAT, 2048> {
    BSPText<12> VTS_ID;
    BSPAtom<32> vts_end_sector;
    BSP_RESERVED_BYTES(12);
    BSPAtom<32> vtsi_end_sector;
    VERN version = kDVDVideoVersion;
    VTS_CAT application_type;
    BSP_RESERVED_BYTES(90);
    BSPAtom<32> end_address;
    BSP_RESERVED_BYTES(60);
    BSPAtom<32> VTSM_VOBS_SA;
    BSPAtom<32> VTSTT_VOBS_SA;
    BSPAtom<32> VTS_PTT_SRPT_SA;
    BSPAtom<32> VTS_PGCIT_SA;
    BSPAtom<32> VTSM_PGCI_UT_SA;
    BSPAtom<32> VTS_TMAPT_SA;
    BSPAtom<32> VTSM_C_ADT_SA;
    BSPAtom<32> VTSM_VOBU_ADMAP_SA;
    BSPAtom<32> VTS_C_ADT_SA;
    BSPAtom<32> VTS_VOBU_ADMAP_SA;
    BSP_RESERVED_BYTES(24);
    VTS_ATRI attributes;
    BSP_RESERVED_BYTES(1024);
};
