/*
 * Builds the sector of a NAV pack: pack header, system header, then the PCI and the DSI as two
 * private packets. `Pack` fills the PCI first, from the VOBU's times and an optional highlight,
 * and the DSI takes the cell's elapsed time over from it. Addresses, sizes and times are read from
 * the nodes of the plan, so these must hold their final values before a pack is written. Times are
 * converted to the 90 kHz clock on their way into the records, except the elapsed time, which is
 * BCD.
 */
#include "dvd/mux/writers/nav_packer.h"

#include <string>

#include "core/errors/mux_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/stream_id.h"
#include "dvd/mux/packs/pack_list_iterator.h"
#include "dvd/mux/tracks/track_es_accessor.h"
#include "dvd/mux/writers/vobu_search_info.h"
#include "dvd/plan/volume_plan.h"
#include "feedback/build_log.h"

namespace {

// The others can be prohibited only for a title or a program chain.
constexpr std::uint32_t kOperationsThatAVOBUCanProhibit = 0x01FD'FFF8;

// Climbs from the VOBU to its cell and from there to the VOB.
const CVNode& VOBOf(const CVobuNode& vobu) { return vobu.GetParent().GetParent(); }

PCI_GI MakePresentationInfo(const CVobuNode& vobu, std::uint8_t aps, VideoType video_type) {
    PCI_GI info;
    info.lbn = vobu.GetLBN();
    // A value beyond the field's range is dropped, and the field keeps its default.
    if (aps <= info.analog_protection.kMax) info.analog_protection = aps;
    info.prohibited_operations = vobu.GetUOPMask() & kOperationsThatAVOBUCanProhibit;
    info.start_time = To90kHz(vobu.GetStartTime());
    info.end_time = To90kHz(vobu.GetStopTime());
    // Stays at its default unless the VOBU holds a sequence end.
    if (vobu.GetSeqEnd()) info.sequence_end_time = To90kHz(vobu.GetVideoEndTime());
    // Counted from the start of the cell, not of the VOB: a VOBU at 12 seconds in a cell that
    // starts at 10 gets 2 seconds.
    info.cell_elapsed_time =
        TicksToBCDTime(vobu.GetStartTime() - vobu.GetParent().GetStartTime(), video_type);
    return info;
}

// Moves the highlight's times onto the clock of the VOB.
void SetHighlightTiming(HL_GI& highlight, HLIKind kind, std::uint32_t start) {
    // The enumerator's number goes into the record as it is, so the values of `HLIKind` must be
    // those of the status field.
    highlight.status = static_cast<std::uint32_t>(kind);
    highlight.start_time = start;
    for (BSPAtom<32>* end : {&highlight.end_time, &highlight.selection_end_time}) {
        // `kNever` is a marker and not a time; adding the start would turn it into an ordinary
        // one. An end of 180000 with a start of 90000 becomes 270000.
        if (*end != HL_GI::kNever) *end = *end + start;
    }
}

HLI ReadHighlight(const PackListIterator& pack, CTrackESAccessor& highlights) {
    HLI::Bytes bytes{};
    highlights.ReadHLI(bytes, 0);
    HLI highlight = HLI::FromBytes(bytes);
    // Highlight information without a button is none at all, and a player reads none.
    if (highlight.general.button_count == 0) return HLI{};
    SetHighlightTiming(highlight.general, pack.GetHighlightKind(), To90kHz(pack.GetHighlightPTS()));
    return highlight;
}

SML_PBI MakeSeamlessPlaybackInfo(const CVobuNode& vobu) {
    const CVNode& vob = VOBOf(vobu);
    const std::deque<CVobuNode>& last_cell = vob.GetCells().back().GetVOBUs();
    // The VOB's end time is taken from the last VOBU of its last cell, so a last cell without any
    // cannot be described.
    if (last_cell.empty()) QK_X::Throw(msg::kNoLastVOBU);
    const BlockType block_type = vob.GetParent().GetBlockType();

    SML_PBI info;
    info.interleaved = block_type == BlockType::Interleaved || block_type == BlockType::Angle;
    // An interleaved block is never marked as a pre-unit, even if the VOBU's unit number says so.
    info.pre_unit = !info.interleaved && vobu.GetILVUNum() == CVobuNode::kPreUnit;
    info.unit_start = vobu.GetUnitStart();
    info.unit_end = vobu.GetUnitEnd();
    info.unit_end_address = vobu.GetILVUEnd();
    info.next_unit_address = vobu.GetNextILVUStart();
    info.next_unit_size = vobu.GetNextILVUSize();
    info.vob_start_time = To90kHz(vob.GetTimeOffset());
    info.vob_end_time = To90kHz(last_cell.back().GetStopTime());
    return info;
}

// An angle of the cell that has no VOB of its own plays the first.
SML_AGLI MakeSeamlessAngleInfo(const CVobuNode& vobu) {
    const std::size_t vobs = VOBOf(vobu).GetParent().GetVNodeCount();
    // With two VOBs and a group of three, entries 0 and 1 take their own addresses and entry 2
    // those of VOB 0. Entries past the last angle keep their defaults, and angles beyond the size
    // of the table are left out.
    const std::size_t angles = std::max<std::size_t>(vobs, vobu.GetParent().GetGroupSize());

    SML_AGLI info;
    for (std::size_t angle = 0; angle < std::min(angles, info.size()); ++angle) {
        const std::size_t played = angle < vobs ? angle : 0;
        info[angle].address = vobu.GetAngleAddress(played);
        info[angle].size = vobu.GetAngleSize(played);
    }
    return info;
}

void SetSyncAddresses(DSI& dsi, const CVobuNode& vobu) {
    const NavSyncTracker& sync = VOBOf(vobu).GetNavSyncTracker();
    for (std::size_t n = 0; n < NavSyncTracker::kReferencePictures; ++n)
        dsi.general.reference_end_addresses[n] = sync.GetReferenceEndAddress(vobu, n);
    for (std::size_t n = 0; n < NavSyncTracker::kAudioStreams; ++n)
        dsi.audio_sync_addresses[n] = sync.GetAudioSyncAddress(vobu, n);
    for (std::size_t n = 0; n < NavSyncTracker::kSubpictureStreams; ++n)
        dsi.subpicture_sync_addresses[n] = sync.GetSubpictureSyncAddress(vobu, n);
}

// The elapsed time is passed in and not worked out again, so that the PCI and the DSI of a pack
// agree.
DSI MakeDSI(const PackListIterator& pack, std::uint32_t cell_elapsed_time) {
    const CVobuNode& vobu = pack.GetVOBU();
    const CVNode& vob = VOBOf(vobu);

    DSI dsi;
    dsi.general.scr = To90kHz(pack.GetSCR());
    dsi.general.lbn = vobu.GetLBN();
    // Counts from the NAV pack itself, which is pack 0: a VOBU of 200 packs ends at 199.
    dsi.general.end_address = vobu.GetPackCount() - 1;
    dsi.general.vob_id = vob.GetVOBID();
    dsi.general.recordable_disc = vob.GetVOBS().GetDomain().GetVolumePlan().GetVolumeFlag();
    dsi.general.cell_id = vobu.GetCellID();
    dsi.general.cell_elapsed_time = cell_elapsed_time;
    dsi.seamless = MakeSeamlessPlaybackInfo(vobu);
    dsi.angles = MakeSeamlessAngleInfo(vobu);
    dsi.search = ComputeVOBUSearchInfo(vobu);
    SetSyncAddresses(dsi, vobu);
    return dsi;
}

template <typename Record>
void WritePrivatePacket(CPackBuilder& builder, std::uint8_t substream, const Record& record) {
    // The packet's length includes the substream byte in front of the record.
    builder.WritePacketHeader(stream_id::kPrivate2, sizeof substream + Record::kSize);
    builder.PutU8(substream);
    builder.Put(record.ToBytes());
}

void LogPack(const PackListIterator& pack) {
    const BuildLog log(BuildLog::kDetail);
    // Returns before the texts are put together, which would otherwise be done for each NAV pack.
    if (!log.IsEnabled()) return;
    if (pack.IsFirstPackOfList())
        log.Write(true, "Writing VOB:\t" + std::to_string(pack.GetList().GetVOB().GetVOBID()) + '\n');
    log.Write(true, "Writing NavPack: " + std::to_string(pack.GetVOBU().GetLBN()) + '\n');
}

}  // namespace

void CNavPacker::Pack(const PackListIterator& pack, PackBuffer sector, CTrackESAccessor* highlights) const {
    LogPack(pack);

    PCI pci;
    pci.general = MakePresentationInfo(pack.GetVOBU(), aps_, video_type_);
    // Without an accessor the highlight part stays as a default `PCI` has it.
    if (highlights) pci.highlight = ReadHighlight(pack, *highlights);

    CPackBuilder builder(sector);
    // The builder fills the sector from front to back, so the order of these calls is the order of
    // the bytes on the disc.
    builder.WritePackHeader(pack.GetSCR());
    builder.WriteSystemHeader(pack.GetList().GetVOB().GetAudioBound());
    WritePrivatePacket(builder, substream_id::kPCI, pci);
    WritePrivatePacket(builder, substream_id::kDSI, MakeDSI(pack, pci.general.cell_elapsed_time));
}
