#pragma once

#include "storage/dvd_video/common_records.h"

/// How a title plays. The `_branch` flags say where it has link, jump or call commands.
struct TT_PB_TY : BSPMolecule<TT_PB_TY, 1> {
    BSP_RESERVED_BITS(1);
    BSPFlag not_one_sequential_pgc;
    BSPFlag cell_commands_branch;
    BSPFlag pre_or_post_commands_branch;
    BSPFlag button_commands_branch;
    BSPFlag title_domain_commands_branch;
    BSPFlag chapter_search_prohibited;  ///< User operation 1.
    BSPFlag time_play_prohibited;       ///< User operation 0.
};

struct TT_SRP : BSPMolecule<TT_SRP, 12> {
    TT_PB_TY playback_type;
    BSPAtom<8> angle_count = 1;
    BSPAtom<16> chapter_count;
    BSPAtom<16> PTL_ID_FLD;
    BSPAtom<8> title_set_number = 1;
    BSPAtom<8> VTS_TTN;                  ///< The title's number within its title set.
    BSPAtom<32> title_set_start_sector;  ///< From the first sector of the video manager.
};

using TT_SRPTI = TableHeader;

/// Every title of the disc.
using TT_SRPT = BSPTable<TT_SRPTI, TT_SRP>;

/// Where a chapter begins.
struct PTT_SRP : BSPMolecule<PTT_SRP, 4> {
    BSPAtom<16> pgc_number;
    BSP_RESERVED_BYTES(1);
    BSPAtom<8> program_number;
};

using PTT_SRPTI = TableHeader;
using TTU_SRP = OffsetPointer;

/// The chapters of one title.
using TTU = std::vector<PTT_SRP>;

/// The chapters of every title in a title set.
struct VTS_PTT_SRPT : BSPIndexedTable<PTT_SRPTI, TTU_SRP, TTU> {
    void Read(std::istream& in);
};
