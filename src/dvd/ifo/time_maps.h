#pragma once

#include "storage/dvd_video/common_records.h"

/// The VOBU that is playing when one more time unit has passed.
struct MAP_EN : BSPMolecule<MAP_EN, 4> {
    BSPFlag discontinuity;
    BSPAtom<31> start_sector;  ///< From the first sector of the title VOB set.
};

struct TimeMapHeader : BSPMolecule<TimeMapHeader, 4> {
    BSPAtom<8> time_unit;  ///< In seconds.
    BSP_RESERVED_BYTES(1);
    BSPAtom<16> count;
};

using MAP_ENT = std::vector<MAP_EN>;
using VTS_TMAP = BSPTable<TimeMapHeader, MAP_EN>;

using VTS_TMAPTI = TableHeader;
using VTS_TMAP_SRP = OffsetPointer;

/// A time map for each title program chain, by which a player starts at a given time.
using VTS_TMAPT = BSPIndexedTable<VTS_TMAPTI, VTS_TMAP_SRP, VTS_TMAP>;
