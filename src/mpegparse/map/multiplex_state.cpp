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

void MultiplexState::OnPackHeader(std::uint64_t position) {
    pack_position_ = position;
    if (mode_ != eMPEGStreamType::VOB) mode_ = eMPEGStreamType::Program;
}

void MultiplexState::OnPCI(const PCIGeneralInfo& pci) {
    // Some multiplexers write empty navigation packs, for an authoring program to fill in.
    if (pci.VOBU_E_PTM <= pci.VOBU_S_PTM) return;
    mode_ = eMPEGStreamType::VOB;
    pci_ = pci;
    navigation_pack_position_ = pack_position_;
}

bool MultiplexState::OnDSI(const DSIGeneralInfo& dsi) {
    if (mode_ != eMPEGStreamType::VOB) return false;
    dsi_ = dsi;
    vobu_has_entry_ = false;
    SetAccessPoint({eEntryType::NavPack, navigation_pack_position_});

    VOBTiming& vob = vob_timings_[VOBId()];
    vob.gap_total += static_cast<std::int32_t>(pci_.VOBU_S_PTM - vob.last_vobu_end);
    vob.last_vobu_end = pci_.VOBU_E_PTM;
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
    map.SetEPTM(Rebased(pci_.VOBU_E_PTM));

    Stream::EntryEditor entry = map.GetEntryArray().Append();
    entry.SetEntryType(point.type);
    entry.SetBytePos(point.position);
    entry.SetSPTM(Rebased(pci_.VOBU_S_PTM));
    entry.SetCellID(dsi_.VOBU_C_IDN);
    if (point.type != eEntryType::NavPack) return entry;

    entry.SetVOBU_S_PTM(pci_.VOBU_S_PTM);
    entry.SetVOBU_E_PTM(pci_.VOBU_E_PTM);
    entry.SetVOBU_SE_PTM(pci_.VOBU_SE_E_PTM);
    entry.SetVOBU_LBN(dsi_.NV_PCK_LBN);
    entry.SetVOBU_EA(dsi_.VOBU_EA);
    entry.SetVOBU_1ST_REF_EA(dsi_.VOBU_1STREF_EA);
    entry.SetVOBU_2ND_REF_EA(dsi_.VOBU_2NDREF_EA);
    entry.SetVOBU_3RD_REF_EA(dsi_.VOBU_3RDREF_EA);
    entry.SetC_ELTM(dsi_.C_ELTM);
    return entry;
}
