/*
 * Lays out and serializes a program chain: its general information, then commands, program map,
 * cell playback and cell positions, each of them optional. `Layout` derives the counts and start
 * addresses from the tables, and `Read` uses those same fields to decide what to expect and how
 * many entries to take. Reading is sequential, so `Layout`, `EndOffset`, `Read` and `Write` must
 * agree on the order and on the padding byte.
 */
#include "dvd/ifo/program_chain.h"

namespace {

/// The byte that keeps the tables after a program map of odd length at even offsets.
std::optional<BSPAtom<8>> PaddingAfter(const std::optional<PGC_PGMAP>& program_map) {
    if (program_map && program_map->size() % 2 != 0) return BSPAtom<8>();
    return std::nullopt;
}

template <typename Entry>
void ReadList(std::istream& in, std::optional<std::vector<Entry>>& list, std::uint32_t start_address,
              std::size_t count) {
    // An address of 0 leaves the list absent, whatever it held before, which differs from a list
    // that is present but empty.
    list.reset();
    if (start_address != 0) bsp::Read(in, list.emplace(), count);
}

}  // namespace

std::uint32_t PGC_CMDT::Layout(std::uint32_t offset) {
    header.PRE_CMD_Ns = pre_commands.size();
    header.POST_CMD_Ns = post_commands.size();
    header.C_CMD_Ns = cell_commands.size();
    // Counted from the start of this table, hence no `offset`. A single 8-byte command behind the
    // 8-byte header gives 15.
    header.PGC_CMDT_EA = EndOffset() - 1;
    return EndOffset(offset);
}

std::uint32_t PGC_CMDT::EndOffset(std::uint32_t offset) const {
    return bsp::EndOffset(offset, header, pre_commands, post_commands, cell_commands);
}

void PGC_CMDT::Read(std::istream& in) {
    header.Read(in);
    bsp::Read(in, pre_commands, header.PRE_CMD_Ns);
    bsp::Read(in, post_commands, header.POST_CMD_Ns);
    bsp::Read(in, cell_commands, header.C_CMD_Ns);
}

void PGC_CMDT::Write(std::ostream& out) const {
    bsp::Write(out, header, pre_commands, post_commands, cell_commands);
}

void PGC_CMDT::Clear() { bsp::Clear(header, pre_commands, post_commands, cell_commands); }

std::uint32_t PGCI::Layout(std::uint32_t offset) {
    if (program_map) general.counts.PG_Ns = program_map->size();
    if (cell_playback) general.counts.C_Ns = cell_playback->size();
    // Both cell tables share this count, and the positions win if both are present. `Read` takes
    // it for both, so they must have equal lengths.
    if (cell_positions) general.counts.C_Ns = cell_positions->size();

    // Start addresses count from the beginning of the chain, so `offset` is added only to the
    // result. Without commands, a map of 5 programs starts at 236 and ends at 241; the padding
    // moves cell playback to 242, and two cells of 24 bytes put the positions at 290.
    std::uint32_t size = PGC_GI::kSize;
    const auto place = [&](auto& table, BSPAtom<16>& start_address) {
        start_address = table ? size : 0;
        size = bsp::Layout(size, table);
    };
    place(commands, general.PGC_CMDT_SA);
    place(program_map, general.PGC_PGMAP_SA);
    size = bsp::EndOffset(size, PaddingAfter(program_map));
    place(cell_playback, general.C_PBIT_SA);
    place(cell_positions, general.C_POSIT_SA);
    return offset + size;
}

std::uint32_t PGCI::EndOffset(std::uint32_t offset) const {
    return bsp::EndOffset(offset, general, commands, program_map, PaddingAfter(program_map), cell_playback,
                          cell_positions);
}

void PGCI::Read(std::istream& in) {
    general.Read(in);
    bsp::Read(in, commands, general.PGC_CMDT_SA != 0);
    ReadList(in, program_map, general.PGC_PGMAP_SA, general.counts.PG_Ns);
    // The padding has no field of its own; its presence follows from the size of the map just
    // read.
    if (auto padding = PaddingAfter(program_map)) bsp::Read(in, *padding);
    ReadList(in, cell_playback, general.C_PBIT_SA, general.counts.C_Ns);
    ReadList(in, cell_positions, general.C_POSIT_SA, general.counts.C_Ns);
}

void PGCI::Write(std::ostream& out) const {
    bsp::Write(out, general, commands, program_map, PaddingAfter(program_map), cell_playback, cell_positions);
}

void PGCI::Clear() { bsp::Clear(general, commands, program_map, cell_playback, cell_positions); }
