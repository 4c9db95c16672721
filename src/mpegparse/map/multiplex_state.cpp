/*
 * Turns pack headers and navigation packets, taken in input order, into the positions and times
 * that map entries carry. A PCI packet supplies the times, and the DSI packet after it starts the
 * VOBU and moves the time base. AppendEntry then writes what both have left.
 */
#include "mpegparse/map/multiplex_state.h"

#include <algorithm>
#include <utility>

using namespace MPEGSystemStreamParser;
using Stream::eEntryType;
using Stream::eMPEGStreamType;

void MultiplexState::BeginElementaryStream(std::uint64_t origin) {
    mode_ = eMPEGStreamType::Elementary;
    pack_position_ = origin;
}

// An input that a PCI packet has shown to be a VOB stays one.
void MultiplexState::OnPackHeader(std::uint64_t position) {
    pack_position_ = position;
    if (mode_ != eMPEGStreamType::VOB) mode_ = eMPEGStreamType::Program;
}

void MultiplexState::OnPCI(const PCI_GI& pci) {
    // Some multiplexers write empty navigation packs, for an authoring program to fill in.
    if (pci.end_time <= pci.start_time) return;
    mode_ = eMPEGStreamType::VOB;
    pci_ = pci;
    navigation_pack_position_ = pack_position_;
}

bool MultiplexState::OnDSI(const DSI_GI& dsi) {
    if (mode_ != eMPEGStreamType::VOB) return false;
    dsi_ = dsi;
    vobu_has_entry_ = false;
    SetAccessPoint({eEntryType::NavPack, navigation_pack_position_});

    // VOBId() reads dsi_, so that is stored first. For VOBUs at 9000 to 54000 and from 60000, the
    // base goes from 9000 to 15000, and the second starts at 45000, where the first ended.
    VOBTiming& vob = vob_timings_[VOBId()];
    // The signed cast makes a clock that jumps back a negative gap.
    vob.gap_total += static_cast<std::int32_t>(pci_.start_time - vob.last_vobu_end);
    vob.last_vobu_end = pci_.end_time;
    time_base_ = vob.gap_total;
    return true;
}

AccessPoint MultiplexState::StartAccessPoint(eEntryType type, std::uint64_t position) {
    if (mode_ == eMPEGStreamType::VOB && !std::exchange(vobu_has_entry_, true)) {
        SetAccessPoint({eEntryType::NavPack, navigation_pack_position_});
        return {eEntryType::NavPack, std::min(position, navigation_pack_position_)};
    }
    SetAccessPoint({type, pack_position_});
    return {type, position};
}

void MultiplexState::SetAccessPoint(AccessPoint point) {
    latest_ = point;
    ++access_point_count_;
}

Stream::EntryEditor MultiplexState::AppendEntry(const Stream::MPEGMapEditor& map, AccessPoint point) const {
    // Before the first PCI packet the times are kUnknown and the base is 0, so rebasing keeps
    // kUnknown.
    map.SetEPTM(Rebased(pci_.end_time));

    Stream::EntryEditor entry = map.GetEntryArray().Append();
    entry.SetEntryType(point.type);
    entry.SetBytePos(point.position);
    entry.SetSPTM(Rebased(pci_.start_time));
    entry.SetCellID(dsi_.cell_id);
    if (point.type != eEntryType::NavPack) return entry;

    entry.SetVOBU_S_PTM(pci_.start_time);
    entry.SetVOBU_E_PTM(pci_.end_time);
    entry.SetVOBU_SE_PTM(pci_.sequence_end_time);
    entry.SetVOBU_LBN(dsi_.lbn);
    entry.SetVOBU_EA(dsi_.end_address);
    entry.SetVOBU_1ST_REF_EA(dsi_.reference_end_addresses[0]);
    entry.SetVOBU_2ND_REF_EA(dsi_.reference_end_addresses[1]);
    entry.SetVOBU_3RD_REF_EA(dsi_.reference_end_addresses[2]);
    entry.SetC_ELTM(dsi_.cell_elapsed_time);
    return entry;
}
