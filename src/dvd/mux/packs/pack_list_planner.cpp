#include "dvd/mux/packs/pack_list_planner.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/errors/media_format_messages.h"
#include "core/errors/mux_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/sector.h"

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

PackListPlanner::PackListPlanner(CVNode& vob, const AUList& units, std::uint32_t stream_number)
    : packs_(PackList::Register(vob.GetPackLists(), PackList(units, vob, stream_number))),
      plan_(packs_.GetFormat()),
      position_(units.Begin()),
      vobu_(vob),
      quantum_(PCMPayloadQuantum(units)),
      max_bytes_(MaxStreamBytes(units)) {}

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
    if (format.placement == ByEndTime) return Append(CutAudio(max_bytes_));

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
    std::uint32_t bytes = CutAudio(max_bytes_);

    // A cut can force earlier packs to be planned again, and so lead back to the same place. Trying each
    // place once keeps that from going round for ever.
    const std::uint32_t offset = start.GetOffset();
    const bool opens_vobu = &*vobu_ != start_vobu && packs_.GetPackCount() == pack_count;
    if (opens_vobu && offset != 0 && realigned_.emplace(start.GetAU().GetIndex(), offset).second) {
        position_ = start;
        const std::uint32_t previous = TakeBackPack();
        bytes = CutAudio(previous > offset ? previous - offset : previous);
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

void RunPackPlanner(CVNode& vob, const AUList& units, std::uint32_t stream_number) {
    PackListPlanner(vob, units, stream_number).Plan(std::numeric_limits<std::uint32_t>::max());
}
