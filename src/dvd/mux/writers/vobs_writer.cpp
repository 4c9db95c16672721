/*
 * Walks the packs of a VOB set and writes or skips the current one. Both paths step the scrambling
 * selector and add the payload to the stream's Source, so later packs come out the same either
 * way. The accessors are opened when a written pack first needs them, and dropped on a skip or
 * after the stream's last pack.
 */
#include "dvd/mux/writers/vobs_writer.h"

#include "dvd/mux/writers/data_packer.h"
#include "dvd/plan/volume_plan.h"

namespace {

std::uint8_t AnalogProtectionOf(const CDomainNode& domain) {
    return domain.GetVolumePlan().IsEncrypted() ? domain.GetAPS() : 0;
}

CESTrack* TrackOf(const PackListIterator& pack) { return pack.GetList().GetAUList().GetESTrack(); }

}  // namespace

VOBSWriter::VOBSWriter(const CVideoNode& video)
    : packs_(video.GetVOBS()),
      nav_packer_(AnalogProtectionOf(video.GetParent()), video.GetInfo().VideoFormat) {}

bool VOBSWriter::WritePack(PackBuffer sector) {
    const PackListIterator& pack = packs_.CurrentPack();
    Source& source = sources_[&pack.GetList()];
    // The selector has to see the packs in turn, so SkipPack calls it too and ignores the answer.
    const bool scrambled = selector_.Next(pack);
    if (pack.GetKey().type == TrackType::NAV) {
        nav_packer_.Pack(pack, sector, FindHighlight(pack, source));
    } else {
        CDataPacker::Pack(pack, scrambled, sector, FindPayload(pack, source));
    }
    Advance(source);
    return scrambled;
}

void VOBSWriter::SkipPack() {
    const PackListIterator& pack = packs_.CurrentPack();
    Source& source = sources_[&pack.GetList()];
    selector_.Next(pack);
    // The accessor would now stand behind the stream's position. The next written pack opens a new
    // one.
    source.accessor.reset();
    Advance(source);
}

CTrackESAccessor* VOBSWriter::FindPayload(const PackListIterator& pack, Source& source) {
    if (!TrackOf(pack)) return nullptr;
    if (!source.accessor) {
        source.accessor.emplace(*TrackOf(pack));
        // A new accessor stands at the stream's start. After skipped packs of 2000 and 1500 bytes,
        // it is moved to 3500.
        if (source.position != 0) source.accessor->SeekToByte(source.position);
    }
    return &*source.accessor;
}

CTrackESAccessor* VOBSWriter::FindHighlight(const PackListIterator& pack, Source& source) {
    const HLIKind kind = pack.GetHighlightKind();
    if (!TrackOf(pack) || kind == HLIKind::None) return nullptr;
    // A highlight that merely continues keeps its accessor, unless a skipped pack has dropped it.
    if (kind == HLIKind::New || !source.accessor) {
        // The planned times are rounded to frames, so at either end they may touch a neighbouring segment.
        const Ticks middle = pack.GetHighlightPTS() + pack.GetHighlightDuration() / 2;
        source.accessor.emplace(*TrackOf(pack)).Seek(middle - pack.GetList().GetVOB().GetTimeOffset(), 0);
    }
    return &*source.accessor;
}

void VOBSWriter::Advance(Source& source) {
    const PackListIterator& pack = packs_.CurrentPack();
    source.position += pack.GetPayloadBytes();
    // `source` dies with this entry, so its position is updated before. The iterator moves last,
    // because `pack` refers to its current pack.
    if (packs_.AtLastPack()) sources_.erase(&pack.GetList());
    ++packs_;
}
