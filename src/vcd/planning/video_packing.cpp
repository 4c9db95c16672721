#include "core/errors/vcd_messages.h"
#include "vcd/planning/pack_planning_run.h"

namespace {

// Each entry whose picture starts a packet costs the padding before it, up to a pack, which a stream at a
// Video CD's full rate has no room for when its chapters are dense: closer to its decoding than this, the
// video has its entry's sector hold the time stamps and sequence header of the group after the end of the
// picture before, which costs nothing.
constexpr Ticks kLeadThatPaysForAnEntry = kTicksPerSecond / 5;

constexpr Ticks kListBInterval = 5 * kTicksPerSecond;

}  // namespace

std::int32_t SVCDPackPlanner::Run::PackVideo(StreamState& stream, SVCDPackInfo& record) {
    const std::uint32_t payload = PayloadOf(stream);
    if (!mpeg2_ && !stream.time_stamp_pending) record.stuffing_bytes = kMPEG1Stuffing;
    if (stream.buffer_field_pending) {
        stream.buffer_field_pending = false;
        record.kind = SVCDPackInfo::Kind::StatesBufferSize;
    }
    if (stream.next_dts < scr_ && video_count_ <= 1) return msg::kVCDBitrateTooHigh.code;
    if (stream.time_stamp_pending) StampPicture(stream, record);

    std::uint32_t room = payload;
    // Whether a picture starts in the packet, to which its time stamps would belong.
    bool picture_started = stream.bytes_left == stream.unit_size;
    while (room > 0) {
        if (!Deliver(stream, record, room)) break;

        if (stream.marked) record.ends_marked_unit = true;
        if (!NextUnit(stream)) {
            EndVideo(stream, record, room);
            break;
        }
        if (stream.cursor->IsGOPStart() && !picture_started && StampsInPacket(record, room)) {
            if (IsNextEntry(stream)) {
                owner_.outputs_.entries.push_back(PackIndex());
                ++next_entry_;
            }
            room -= model_.TimeStampBytes();
            record.stuffing_bytes = 0;
            record.dts = static_cast<std::uint32_t>(stream.next_dts / kTicksPer90kHz);
            record.pts = static_cast<std::uint32_t>(stream.next_pts / kTicksPer90kHz);
            picture_started = true;
            continue;
        }
        picture_started = true;
        if (stream.cursor->IsGOPStart()) {
            stream.time_stamp_pending = true;
            if (!mpeg2_ && video_count_ == 2) stream.buffer_field_pending = true;
            PadRest(record, room);
            break;
        }
    }
    return 0;
}

/// Whether a Video CD's packet can take the time stamps of a picture that starts inside it: one stream of
/// video, a packet that has none yet and room for them. An entry's picture starts a packet of its own
/// while the video is far enough ahead of its decoding to pay for the padding before it, unless the plan
/// has its entries begin where they fall.
bool SVCDPackPlanner::Run::StampsInPacket(const SVCDPackInfo& record, std::uint32_t room) const {
    if (video_count_ != 1 || !model_.GroupGoesOnInPacket(record.pts != 0, room)) return false;
    return entries_ == EntryPackets::Shared || !IsNextEntry(Video(0)) ||
           Video(0).next_dts - scr_ < kLeadThatPaysForAnEntry;
}

bool SVCDPackPlanner::Run::IsNextEntry(const StreamState& stream) const {
    return &stream == &Video(0) && next_entry_ < entry_pictures_.size() &&
           stream.cursor->GetIndex() == entry_pictures_[next_entry_];
}

void SVCDPackPlanner::Run::StampPicture(StreamState& stream, SVCDPackInfo& record) {
    const std::uint32_t index = PackIndex();
    record.dts = static_cast<std::uint32_t>(stream.next_dts / kTicksPer90kHz);
    record.pts = static_cast<std::uint32_t>(stream.next_pts / kTicksPer90kHz);
    // Only the scan points read the stamped pictures, which on a long film are many.
    if (&stream == &Video(0) && HasScanPoints()) time_stamped_.push_back({stream.next_pts, index});
    if (mpeg2_) {
        if (scr_ - last_list_b_scr_ >= kListBInterval) {
            owner_.outputs_.index_list_b.push_back(index);
            last_list_b_scr_ = scr_;
        }
        owner_.outputs_.index_list_a.push_back(index);
    }
    if (IsNextEntry(stream)) {
        owner_.outputs_.entries.push_back(index);
        ++next_entry_;
    }
    stream.time_stamp_pending = false;
}

void SVCDPackPlanner::Run::EndVideo(StreamState& stream, SVCDPackInfo& record, std::uint32_t rest) {
    if (mpeg2_) stream.closing_pending = true;
    EndStream(record, rest);
}
