#pragma once

#include "storage/dvd_video/common_records.h"

struct PTL_MAITI : BSPMolecule<PTL_MAITI, 8> {
    BSPAtom<16> count = 1;  ///< Of countries.
    VTS_Ns title_set_count;
    BSPAtom<32> end_address;
};

struct PTL_MAI_SRP : BSPMolecule<PTL_MAI_SRP, 8> {
    BSPAtom<16> country_code;
    BSP_RESERVED_BYTES(2);
    BSPAtom<16> start_address;
    BSP_RESERVED_BYTES(2);
};

using PTL_ID_FLD_VTS = BSPAtom<16>;

/// The parental identifiers that may play at one level.
struct PTL_LVLI {
    BSPAtom<16> video_manager;
    std::vector<PTL_ID_FLD_VTS> title_sets;

    std::uint32_t Layout(std::uint32_t offset = 0) const { return EndOffset(offset); }
    std::uint32_t EndOffset(std::uint32_t offset = 0) const {
        return bsp::EndOffset(offset, video_manager, title_sets);
    }
    void Write(std::ostream& out) const { bsp::Write(out, video_manager, title_sets); }
    void Clear() { bsp::Clear(video_manager, title_sets); }
};

/// The levels of one country, from 8 down to 1.
using PTL_MAI = std::array<PTL_LVLI, 8>;

/// The parental management table. Every level of every country must list the same number of title sets.
struct PTL_MAIT : BSPIndexedTable<PTL_MAITI, PTL_MAI_SRP, PTL_MAI> {
    std::uint32_t Layout(std::uint32_t offset = 0);
    void Read(std::istream& in);
};
