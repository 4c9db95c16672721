#include "vcd/planning/pack_planner.h"

#include <algorithm>

#include "core/errors/vcd_messages.h"
#include "core/util/tickler.h"
#include "vcd/planning/pack_planning_run.h"

namespace {

// A Video CD's audio frame of 1,152 samples at 44.1 kHz, on the audio clock.
constexpr AudioTicks kAudioFrame = 34'560'000;

// A padding packet needs 8 bytes; less is stuffing in the packet header, for a pack holds nothing but
// packets.
constexpr std::uint32_t kSmallestPadding = 8;

constexpr std::uint32_t kPacksPerReport = 50;

// Beyond a plan's expected packs: those that close its streams and what the buffers' start may add.
constexpr std::size_t kReservedExtraPacks = 64;
constexpr std::uint32_t kStillPacksPerReport = 5;

}  // namespace

SVCDPackPlanner::Run::Run(const SVCDPackPlanner& owner, const Tickler& tickler, EntryPackets entries)
    : owner_(owner),
      tickler_(tickler),
      mpeg2_(owner.track_.GetMPEGType() == 1),
      model_(MultiplexModelOf(mpeg2_)),
      pack_time_(model_.pack_time),
      still_(IsStillItem(owner.track_) || owner.track_.GetIsStillMovie()),
      segment_item_(owner.track_.GetIsSPItem()),
      entries_(entries) {}

std::int32_t SVCDPackPlanner::Run::Plan() {
    SetUp();
    StartLoop();
    for (std::uint32_t round = 1;; ++round) {
        if (std::ranges::all_of(Streams(), &StreamState::finished)) return Finish();
        if (const std::int32_t result = PlanPack(); result != 0) return result;
        for (StreamState& stream : Streams()) stream.buffer->RemoveDue(scr_);
        if (round % (still_ ? kStillPacksPerReport : kPacksPerReport) == 0) Report();
    }
}

void SVCDPackPlanner::Run::Report() {
    const Ticks span = play_span_end_ - start_offset_;
    tickler_.Tickle(
        std::min(1.0, static_cast<double>(scr_) / static_cast<double>(span != 0 ? span : 900'900)));
}

std::int32_t SVCDPackPlanner::Run::PlanPack() {
    StreamState* const chosen = Select();
    if (!chosen) return PlanEmptyPack();
    SVCDPackInfo record = NewRecord(*chosen);
    const std::int32_t result = chosen->video ? PackVideo(*chosen, record) : PackAudio(*chosen, record);
    if (result != 0) return result;
    Append(record);
    scr_ += pack_time_;
    return 0;
}

/// Moves as much of the stream's unit into the packet as its room takes; true when the unit is then whole.
bool SVCDPackPlanner::Run::Deliver(StreamState& stream, SVCDPackInfo& record, std::uint32_t& room) {
    const std::uint32_t count = std::min(room, stream.bytes_left);
    stream.buffer->DeliverBytes(count);
    stream.bytes_left -= count;
    room -= count;
    record.data_bytes = static_cast<std::uint16_t>(record.data_bytes + count);
    return stream.bytes_left == 0;
}

/// Steps to the stream's next unit; false at the end of its list.
bool SVCDPackPlanner::Run::NextUnit(StreamState& stream) {
    stream.cursor->Next();
    if (stream.cursor->AtEnd()) {
        stream.finished = true;
        return false;
    }
    stream.unit_size = stream.bytes_left = stream.cursor->GetSize();
    if (stream.video) {
        stream.next_dts = stream.cursor->GetDTS() + start_offset_;
        stream.next_pts = stream.cursor->GetPTS() + pts_offset_;
        if (&stream == &Video(0))
            presentation_end_ = std::max(presentation_end_, stream.next_pts + stream.cursor->GetDuration());
    } else {
        stream.audio_clock += kAudioFrame;
        stream.next_dts = stream.next_pts = stream.audio_clock / kAudioTicksPerTick;
    }
    stream.buffer->StartUnit(stream.next_dts, stream.unit_size);
    return true;
}

/// The rest of a packet is padding, or stuffing when too small for a padding packet.
void SVCDPackPlanner::Run::PadRest(SVCDPackInfo& record, std::uint32_t rest) {
    if (rest < kSmallestPadding)
        record.stuffing_bytes = static_cast<std::uint16_t>(record.stuffing_bytes + rest);
    else
        record.padding_bytes = static_cast<std::uint16_t>(rest);
}

/// A packet that states its buffer size cannot also be a stream's closing one: the end code then gets a
/// pack of its own.
bool SVCDPackPlanner::Run::StatesBufferSize(const SVCDPackInfo& record) {
    return record.kind == SVCDPackInfo::Kind::StatesBufferSize;
}

/// Notes the rest of the packet that ends a stream, which the track's end code may take.
void SVCDPackPlanner::Run::EndStream(SVCDPackInfo& record, std::uint32_t rest) {
    last_data_ = LastData{PackIndex(), rest, record.stuffing_bytes};
    PadRest(record, rest);
}

SVCDPackInfo SVCDPackPlanner::Run::NewRecord(const StreamState& stream) const {
    SVCDPackInfo record;
    record.scr = static_cast<std::uint32_t>(scr_ / kTicksPer90kHz);
    record.stream_class = stream.descriptor;
    record.stream_id = stream.id;
    return record;
}

/// A pack leaves each pack time until every stream has delivered its last unit, so the plan's size is known
/// once the streams are set up: room for it, and a little more, is made at once, where a plan that grew by
/// doubling would hold up to half as much again, and twice that while it moves.
void SVCDPackPlanner::Run::ReservePacks() {
    Ticks end = play_span_end_;
    for (const StreamState& stream : Streams()) {
        if (stream.video) continue;
        const AudioTicks frames = static_cast<AudioTicks>(stream.list->GetCount()) * kAudioFrame;
        end = std::max(end, (stream.audio_clock + frames) / kAudioTicksPerTick);
    }
    const auto packs = static_cast<std::size_t>(std::max<Ticks>(end - scr_, 0) / pack_time_);
    std::vector<SVCDPackInfo>& plan = owner_.outputs_.packs;
    plan.reserve(plan.size() + packs + packs / 16 + kReservedExtraPacks);
}

SVCDPackPlanner::SVCDPackPlanner(const SVCDTrackEditor& track, const AUListMap& streams,
                                 const Outputs& outputs)
    : track_(track), streams_(streams), outputs_(outputs) {}

SVCDPackPlanner::~SVCDPackPlanner() = default;

/// The padding before each entry's picture is paid out of the video's lead, which a film at the disc's full
/// rate has too little of when its entries are dense: it then begins them where they fall, as the groups
/// between them do, and is planned again from its start.
std::int32_t SVCDPackPlanner::Plan(const Tickler& tickler) {
    const Marks start = MarkOutputs();
    const std::int32_t result = Run(*this, tickler, Run::EntryPackets::Own).Plan();
    const bool entries_can_share = MultiplexModelOf(track_.GetMPEGType() == 1).groups_share_packets;
    if (result != msg::kVCDBitrateTooHigh.code || track_.GetEPCount() < 2 || !entries_can_share)
        return result;
    TruncateOutputs(start);
    return Run(*this, tickler, Run::EntryPackets::Shared).Plan();
}

SVCDPackPlanner::Marks SVCDPackPlanner::MarkOutputs() const {
    return {outputs_.packs.size(), outputs_.entries.size(), outputs_.scan_points.size(),
            outputs_.index_list_a.size(), outputs_.index_list_b.size()};
}

void SVCDPackPlanner::TruncateOutputs(const Marks& marks) const {
    outputs_.packs.resize(marks.packs);
    outputs_.entries.resize(marks.entries);
    outputs_.scan_points.resize(marks.scan_points);
    outputs_.index_list_a.resize(marks.index_list_a);
    outputs_.index_list_b.resize(marks.index_list_b);
}

Ticks SVCDPackPlanner::GetStreamTime(const AUIterator& cursor) { return cursor.GetPTS(); }
