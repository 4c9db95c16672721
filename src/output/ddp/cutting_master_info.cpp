/*
 * Gathers one layer's DDP records and data streams from the package into a buffer of fixed size.
 * The records are packed back to back from one offset, while each stream has an offset of its own.
 * The buffer holds only zeros until Build has run, and Build must run again when the package or
 * its current layer changes.
 */
#include "output/ddp/cutting_master_info.h"

#include <algorithm>

#include "output/ddp/ddp_package.h"

namespace {

constexpr std::uint8_t kMarker = 0x80;
constexpr std::size_t kMap = 0x800;
constexpr std::size_t kText = 0x1000;
constexpr std::size_t kVobTable = 0x2000;
constexpr std::size_t kLeadinControl = 0x57000;

}  // namespace

CuttingMasterInfo::CuttingMasterInfo(const DVD_DDPPackage& package) : package_(package), buffer_(kSize) {}

void CuttingMasterInfo::Build() {
    const DDP_DVD_TapeDescriptor& layer = package_.GetLayer(package_.GetCurrentLayerIndex());
    const DDPID_DescriptorAcc& id = layer.Identifier();
    const bool is_protected = id.IsProtected();
    // The control data lies before the data zone, which layer 1 of a parallel track path does not reach.
    const bool control = id.GetLayer() == 0 || id.GetDirection() != 'I';

    std::ranges::fill(buffer_, 0);
    buffer_[0] = kMarker;
    auto map = buffer_.begin() + kMap;
    // `map` moves on past each record, so a record that is left out leaves no gap and the next one
    // takes its place.
    const auto add = [&](std::span<const std::uint8_t> record) { map = std::ranges::copy(record, map).out; };
    add(id.GetRecord());
    add(layer.TextEntry().GetRecord());
    if (is_protected) add(layer.VobTableEntry().GetRecord());
    if (control) add(layer.ControlEntry().GetRecord());
    add(layer.MainEntry().GetRecord());

    std::ranges::copy(package_.GetT5Text().GetData(), buffer_.begin() + kText);
    if (is_protected) {
        const DVD_DDP_VOBTable& table = package_.GetVobTable();
        // Only the head and the rows in use are copied; an empty table has length 0 and adds
        // nothing.
        std::ranges::copy(table.GetData().first(table.GetByteLength()), buffer_.begin() + kVobTable);
    }
    if (control) std::ranges::copy(layer.LeadinControl().GetData(), buffer_.begin() + kLeadinControl);
}
