#include "core/errors/vcd_messages.h"
#include "vcd/planning/pack_planning_run.h"

namespace {

// A Video CD's audio packet without a time stamp stuffs the 5 bytes of the PTS.
constexpr std::uint16_t kPTSBytes = 5;

}  // namespace

std::int32_t SVCDPackPlanner::Run::PackAudio(StreamState& stream, SVCDPackInfo& record) {
    std::uint32_t payload = PayloadOf(stream);
    if (!mpeg2_) record.stuffing_bytes = kMPEG1Stuffing;
    if (stream.buffer_field_pending) {
        stream.buffer_field_pending = false;
        record.kind = SVCDPackInfo::Kind::StatesBufferSize;
        record.stuffing_bytes = 0;
    }
    bool frame_started = false;
    std::uint32_t room = payload;
    while (room > 0) {
        if (!frame_started && stream.AtUnitStart()) {
            if (stream.next_pts < scr_) return msg::kVCDBitrateTooHigh.code;
            record.pts = static_cast<std::uint32_t>(stream.next_pts / kTicksPer90kHz);
            frame_started = true;
        }
        if (!Deliver(stream, record, room)) break;
        if (!NextUnit(stream)) {
            EndAudio(record, room, frame_started);
            break;
        }
    }
    return 0;
}

/// A packet in which no frame starts has no time stamp, and its 5 bytes are stuffing.
void SVCDPackPlanner::Run::EndAudio(SVCDPackInfo& record, std::uint32_t rest, bool frame_started) {
    if (frame_started) return EndStream(record, rest);
    if (mpeg2_) return EndStream(record, rest + kPTSBytes);
    record.stuffing_bytes = static_cast<std::uint16_t>(record.stuffing_bytes + kPTSBytes);
    EndStream(record, rest);
}
