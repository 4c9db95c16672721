#pragma once

#include "storage/dvd_video/common_records.h"
#include "storage/dvd_video/stream_attributes.h"

struct VTS_ATRTI : BSPMolecule<VTS_ATRTI, 8> {
    VTS_Ns count;
    BSP_RESERVED_BYTES(2);
    BSPAtom<32> end_address;
};

using VTS_ATR_SRP = OffsetPointer;

struct VTS_ATR : BSPMolecule<VTS_ATR, 776> {
    BSPAtom<32> end_address;
    VTS_CAT application_type;
    VTS_ATRI attributes;
};

/// The video manager's copy of every title set's attributes, which spares a player opening each of them.
struct VTS_ATRT : BSPIndexedTable<VTS_ATRTI, VTS_ATR_SRP, VTS_ATR> {
    std::uint32_t Layout(std::uint32_t offset = 0) {
        for (VTS_ATR& title_set : entries) title_set.end_address = VTS_ATR::kSize - 1;
        return BSPIndexedTable::Layout(offset);
    }
};
