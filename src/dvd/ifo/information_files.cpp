/*
 * Lays out, reads, writes and clears the two kinds of IFO file. Both pass through `ForEachTable`,
 * whose overloads pair each table with its start field in the management table, so one list fixes
 * the order for all four operations. `Layout` has to run before `Write`, because `Write` puts out
 * the addresses and counts as they stand.
 */
#include "dvd/ifo/information_files.h"

#include <concepts>

#include "core/util/sector.h"

namespace {

// These two call `visit(table, start_sector)` for each table after the management table, in file order.

template <typename File>
requires std::same_as<const File, const VMGI>
void ForEachTable(File& file, auto visit) {
    // `File` may be const or not, so the same list serves `WriteTables` as well as the functions
    // that change the file.
    auto& management = file.management;
    visit(file.titles, management.TT_SRPT_SA);
    visit(file.menus, management.VMGM_PGCI_UT_SA);
    visit(file.parental_management, management.PTL_MAIT_SA);
    visit(file.title_set_attributes, management.VTS_ATRT_SA);
    visit(file.text_data, management.TXTDT_MG_SA);
    visit(file.menu_cell_addresses, management.VMGM_C_ADT_SA);
    visit(file.menu_vobu_addresses, management.VMGM_VOBU_ADMAP_SA);
}

template <typename File>
requires std::same_as<const File, const VTSI>
void ForEachTable(File& file, auto visit) {
    auto& management = file.management;
    visit(file.chapters, management.VTS_PTT_SRPT_SA);
    visit(file.program_chains, management.VTS_PGCIT_SA);
    visit(file.menus, management.VTSM_PGCI_UT_SA);
    visit(file.time_maps, management.VTS_TMAPT_SA);
    visit(file.menu_cell_addresses, management.VTSM_C_ADT_SA);
    visit(file.menu_vobu_addresses, management.VTSM_VOBU_ADMAP_SA);
    visit(file.title_cell_addresses, management.VTS_C_ADT_SA);
    visit(file.title_vobu_addresses, management.VTS_VOBU_ADMAP_SA);
}

std::uint32_t LayOutTables(auto& file, std::uint32_t management_size) {
    // With sectors of 2048 bytes, a `management_size` of 3000 gives the end address 2999 and puts
    // the first table at sector 2. If that table has 100 bytes, the next one starts at sector 3.
    file.management.end_address = management_size - 1;
    std::uint32_t sectors = SectorsFor(management_size);
    ForEachTable(file, [&](auto& table, BSPAtom<32>& start_sector) {
        const std::uint32_t size = bsp::Layout(0, table);
        // Sector 0 holds the management table, so 0 is free to mean that a table is absent.
        start_sector = size > 0 ? sectors : 0;
        sectors += SectorsFor(size);
    });
    return sectors * kSectorSize;
}

void ReadTables(auto& file, std::istream& in) {
    BSPAlignRead(in, kSectorSize);
    ForEachTable(file, [&](auto& table, std::uint32_t start_sector) {
        // Optional tables are read only if their start sector is not 0. The others are read
        // regardless of it.
        if constexpr (requires { table.has_value(); }) {
            bsp::Read(in, table, start_sector != 0);
        } else {
            table.Read(in);
        }
        // Skips the rest of the table's last sector, since the next table is found by position
        // alone.
        BSPAlignRead(in, kSectorSize);
    });
}

void WriteTables(const auto& file, std::ostream& out) {
    BSPAlignWrite(out, kSectorSize);
    ForEachTable(file, [&](const auto& table, std::uint32_t) {
        bsp::Write(out, table);
        BSPAlignWrite(out, kSectorSize);
    });
}

void ClearTables(auto& file) {
    ForEachTable(file, [](auto& table, std::uint32_t) { bsp::Clear(table); });
}

}  // namespace

std::uint32_t VMGI::Layout() {
    // A byte offset, unlike the table starts, which count sectors.
    management.FP_PGCI_SA = first_play ? VMGI_MAT::kSize : 0;
    // The first-play chain counts towards the management size, so the end address covers it and
    // the first table starts after it.
    return LayOutTables(*this, bsp::Layout(0, management, first_play));
}

void VMGI::Read(std::istream& in) {
    management.Read(in);
    // Has to come before `ReadTables`, which first skips to the next sector boundary and would
    // pass over the chain.
    bsp::Read(in, first_play, management.FP_PGCI_SA != 0);
    ReadTables(*this, in);
}

void VMGI::Write(std::ostream& out) const {
    bsp::Write(out, management, first_play);
    WriteTables(*this, out);
}

void VMGI::Clear() {
    bsp::Clear(management, first_play);
    ClearTables(*this);
}

std::uint32_t VTSI::Layout() { return LayOutTables(*this, VTSI_MAT::kSize); }

void VTSI::Read(std::istream& in) {
    management.Read(in);
    ReadTables(*this, in);
}

void VTSI::Write(std::ostream& out) const {
    management.Write(out);
    WriteTables(*this, out);
}

void VTSI::Clear() {
    management.Clear();
    ClearTables(*this);
}
