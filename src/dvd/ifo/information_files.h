#pragma once

#include "dvd/ifo/address_tables.h"
#include "dvd/ifo/parental_table.h"
#include "dvd/ifo/program_chain_tables.h"
#include "dvd/ifo/text_data.h"
#include "dvd/ifo/time_maps.h"
#include "dvd/ifo/title_set_attribute_table.h"
#include "dvd/ifo/title_tables.h"
#include "storage/dvd_video/management_tables.h"

// The two kinds of IFO file, with their tables in file order. Each table begins on a sector of its own.
//
// `Layout` gives every count, end address, search pointer and table start its final value, and returns the
// size of the file in bytes; it may be called again after any change. `Write` and `Read` begin at a sector
// boundary of their stream, whose state tells of a failure. `Read` goes by the order of the tables and not by
// their start addresses, so it is for the files written here.

/// The video manager information: VIDEO_TS.IFO and its backup.
struct VMGI {
    VMGI_MAT management;
    std::optional<PGCI> first_play;  ///< Directly behind the management table.
    TT_SRPT titles;
    std::optional<VMGM_PGCI_UT> menus;
    std::optional<PTL_MAIT> parental_management;
    VTS_ATRT title_set_attributes;
    std::optional<TXTDT_MG> text_data;
    std::optional<VMGM_C_ADT> menu_cell_addresses;
    std::optional<VMGM_VOBU_ADMAP> menu_vobu_addresses;

    std::uint32_t Layout();
    void Read(std::istream& in);
    void Write(std::ostream& out) const;
    void Clear();
};

/// The information of one title set: VTS_nn_0.IFO and its backup.
struct VTSI {
    VTSI_MAT management;
    VTS_PTT_SRPT chapters;
    VTS_PGCIT program_chains;
    std::optional<VTSM_PGCI_UT> menus;
    std::optional<VTS_TMAPT> time_maps;
    std::optional<VTSM_C_ADT> menu_cell_addresses;
    std::optional<VTSM_VOBU_ADMAP> menu_vobu_addresses;
    VTS_C_ADT title_cell_addresses;
    VTS_VOBU_ADMAP title_vobu_addresses;

    std::uint32_t Layout();
    void Read(std::istream& in);
    void Write(std::ostream& out) const;
    void Clear();
};
