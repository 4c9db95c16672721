#include "dvd/mux/packs/pack_list_planner.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/errors/media_format_messages.h"
#include "core/errors/mux_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/sector.h"
#include "dvd/mux/packs/pack_iterators.h"

namespace {

// What the first pack of a stream, whose header is the longest, has room for.
constexpr std::uint32_t kPCMRoom = 2010;
constexpr std::uint32_t kDTSRoom = 2013;

constexpr std::array<std::uint32_t, 6> kDTSFrameSizes = {251, 335, 503, 671, 1006, 2013};
// 448 kbit/s. Every pack must hold a frame start, which frames larger than a pack rule out.
constexpr std::uint32_t kLargestAC3Frame = 1792;

// Linear PCM is cut between pairs of samples.
std::uint32_t PCMPayloadQuantum(const AUList& units) {
    if (units.GetType() != TrackType::PCM) return 1;
    const PCMCodingMode& mode = units.GetPCMCodingMode();
    return 2 * mode.GetChannels(1) * mode.GetBits(1) / 8;
}

std::uint32_t MaxStreamBytes(const AUList& units) {
    const std::uint32_t frame_size = units.GetFixedSize();
    if (units.GetType() == TrackType::AC3 && frame_size > kLargestAC3Frame)
        QK_X::Throw(msg::kAC3BitRateIllegal);
    if (units.GetType() == TrackType::PCM) return kPCMRoom - kPCMRoom % PCMPayloadQuantum(units);
    if (units.GetType() != TrackType::DTS || units.GetCount() == 0) return kSectorSize;

    if (!std::ranges::binary_search(kDTSFrameSizes, frame_size)) QK_X::Throw(msg::kIllegalDTSDataRate);
    return kDTSRoom - kDTSRoom % frame_size;
}

}  // namespace

PackListPlanner::PackListPlanner(CVNode& vob, const AUList& units, std::uint32_t stream_number,
                                 AudioCellStarts cell_starts)
    : packs_(PackList::Register(vob.GetPackLists(), PackList(units, vob, stream_number))),
      plan_(packs_.GetFormat()),
      position_(units.Begin()),
      vobu_(vob),
      quantum_(PCMPayloadQuantum(units)),
      max_bytes_(MaxStreamBytes(units)),
      cell_starts_(std::move(cell_starts)) {
    if (units.GetFixedSize() == 0) cell_starts_.clear();
    if (!cell_starts_.empty()) packs_.BindToCells();
}

std::uint32_t PackListPlanner::Plan(std::uint32_t count) {
    std::uint32_t planned = 0;
    for (; planned < count && !position_.AtEnd(); ++planned) PlanPack();
    if (position_.AtEnd()) packs_.ResizeSCRs(packs_.GetPackCount());
    return planned;
}

void PackListPlanner::PlanPack() {
    using enum StreamFormat::Placement;
    const StreamFormat& format = packs_.GetFormat();
    if (format.type == TrackType::MPA) return PlanMPEGAudioPack();
    if (format.placement == ByEndTime) return Append(CutAudioPack(max_bytes_));

    if (format.placement != EachVOBU) MoveForwardTo(position_.GetAU().GetPTS());
    plan_.Build(*vobu_, position_, max_bytes_);
    position_.Advance(plan_.GetStreamBytes());
    Append(plan_.GetStreamBytes());
    if (format.placement != ByStartTime && !vobu_.AtLast()) ++vobu_;
}

// The first pack of a VOBU starts with a whole frame: the pack before it is cut short to that end.
void PackListPlanner::PlanMPEGAudioPack() {
    const AUPosition start = position_;
    const CVobuNode* start_vobu = &*vobu_;
    const std::uint32_t pack_count = packs_.GetPackCount();
    std::uint32_t bytes = CutAudioPack(max_bytes_);

    // A cut can force earlier packs to be planned again, and so lead back to the same place. Trying each
    // place once keeps that from going round for ever.
    const std::uint32_t offset = start.GetOffset();
    const bool opens_vobu = &*vobu_ != start_vobu && packs_.GetPackCount() == pack_count;
    if (opens_vobu && offset != 0 && realigned_.emplace(start.GetAU().GetIndex(), offset).second) {
        position_ = start;
        const std::uint32_t previous = TakeBackPack();
        bytes = CutAudioPack(previous > offset ? previous - offset : previous);
    }
    Append(bytes);
}

// Moves past a pack's worth of audio, and to the VOBU in which the last frame it touches ends.
std::uint32_t PackListPlanner::CutAudio(std::uint32_t max_bytes) {
    const std::uint32_t bytes = LayOutWithFrameStart(max_bytes);
    position_.Advance(bytes - 1);
    const Ticks end = position_.GetAU().GetPTS() + position_.GetAU().GetDuration();
    position_.Advance(1);

    while (end < vobu_->GetStartTime() && !vobu_.AtBegin()) --vobu_;
    MoveForwardTo(end);
    return bytes;
}

std::uint32_t PackListPlanner::CutAudioPack(std::uint32_t max_bytes) {
    return cell_starts_.empty() ? CutAudio(max_bytes) : CutAudioAtCells(max_bytes);
}

// A player that starts to read a cell may drop a frame that runs into its first pack, and the frames after
// the first one of that pack: so nothing runs across, and the pack holds one frame.
std::uint32_t PackListPlanner::CutAudioAtCells(std::uint32_t max_bytes) {
    const std::uint32_t frame = packs_.GetAUList().GetFixedSize();
    const std::uint32_t unit = position_.GetAU().GetIndex();
    const bool at_frame = position_.GetOffset() == 0;
    const auto next = std::ranges::find_if(cell_starts_, [&](const AudioCellStart& start) {
        return start.unit > unit || (start.unit == unit && at_frame);
    });

    auto cell = next;
    if (next != cell_starts_.end() && next->unit == unit) {
        max_bytes = frame;
        ++cell;
    } else if (next != cell_starts_.end()) {
        // A pack that held only the end of the frame before the cell's would have no frame start.
        const std::uint32_t to_start = (next->unit - unit) * frame - position_.GetOffset();
        if (to_start <= max_bytes) {
            max_bytes = to_start;
        } else if (to_start - max_bytes < frame) {
            max_bytes = to_start - frame;
        }
    }
    const std::uint32_t bytes = CutAudio(max_bytes);

    // The VOBUs from the start of the cell of these frames to the start of the next.
    const CVobuNode* first = cell == cell_starts_.begin() ? nullptr : std::prev(cell)->vobu;
    const CVobuNode* past = cell == cell_starts_.end() ? nullptr : cell->vobu;
    while (first && vobu_->GetStartTime() < first->GetStartTime() && !vobu_.AtLast()) ++vobu_;
    while (past && vobu_->GetStartTime() >= past->GetStartTime() && !vobu_.AtBegin()) --vobu_;
    return bytes;
}

// Where no frame would start in the pack, the one before is planned again to end just short of its last
// frame.
std::uint32_t PackListPlanner::LayOutWithFrameStart(std::uint32_t max_bytes) {
    for (;;) {
        plan_.Build(*vobu_, position_, max_bytes);
        if (plan_.HasPTS()) return plan_.GetStreamBytes();

        const std::uint32_t offset = position_.GetOffset();
        max_bytes = TakeBackPack() - offset;
        if (max_bytes > 1) --max_bytes;
        max_bytes -= max_bytes % quantum_;
    }
}

void PackListPlanner::MoveForwardTo(Ticks time) {
    while (time >= vobu_->GetStopTime() && !vobu_.AtLast()) ++vobu_;
}

void PackListPlanner::Append(std::uint32_t bytes) {
    vobu_->SetPackCount(vobu_->GetPackCount() + 1);
    packs_.Append({bytes, &*vobu_});
}

std::uint32_t PackListPlanner::TakeBackPack() {
    const PackList::Pack pack = packs_.PopBack();
    pack.vobu->SetPackCount(pack.vobu->GetPackCount() - 1);
    position_.Retreat(pack.payload);
    while (&*vobu_ != pack.vobu && !vobu_.AtBegin()) --vobu_;
    return pack.payload;
}

void RunPackPlanner(CVNode& vob, const AUList& units, std::uint32_t stream_number,
                    AudioCellStarts cell_starts) {
    PackListPlanner(vob, units, stream_number, std::move(cell_starts))
        .Plan(std::numeric_limits<std::uint32_t>::max());
}

std::map<TrackKey, AudioCellStarts> FindAudioCellStarts(const CVNode& vob) {
    std::set<TrackKey> streams;
    for (const auto& [key, units] : vob.GetAULists()) {
        const bool framed = key.type == TrackType::AC3 || key.type == TrackType::MPA;
        if (framed && units->GetFixedSize() != 0) streams.insert(key);
    }
    std::map<TrackKey, AudioCellStarts> starts;
    if (streams.empty()) return starts;

    std::set<TrackKey> waiting;
    CVobuNode* cell = nullptr;
    for (VOBPackIterator packs(vob.GetPackLists()); !packs.AtEnd(); ++packs) {
        const PackListIterator& pack = packs.CurrentPack();
        CVobuNode& vobu = pack.GetVOBU();
        if (pack.GetKey().type == TrackType::NAV) {
            if (&vobu != &vobu.GetParent().GetVOBUs().front()) continue;
            cell = &vobu;
            waiting = streams;
        } else if (waiting.erase(pack.GetKey()) != 0) {
            AudioCellStarts& stream = starts[pack.GetKey()];
            const std::uint32_t unit = pack.GetPosition().GetAU().GetIndex();
            if (stream.empty() || stream.back().unit < unit) stream.push_back({unit, cell});
        }
    }
    return starts;
}

void ReplanAudio(CVNode& vob, const std::map<TrackKey, AudioCellStarts>& starts) {
    PackListMap& lists = vob.GetPackLists();
    for (const auto& [key, cell_starts] : starts) {
        const auto list = lists.find(key);
        if (list == lists.end()) continue;
        for (PackListIterator pack = list->second.Begin(); !pack.AtEnd(); pack.Next())
            pack.GetVOBU().SetPackCount(pack.GetVOBU().GetPackCount() - 1);
        const AUList& units = list->second.GetAUList();
        lists.erase(list);
        RunPackPlanner(vob, units, key.number, cell_starts);
    }
}
