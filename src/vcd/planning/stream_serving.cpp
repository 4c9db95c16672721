#include <algorithm>

#include "core/errors/vcd_messages.h"
#include "vcd/planning/pack_planning_run.h"

namespace {

constexpr Ticks kStillLookAhead = 2 * kTicksPerSecond;
// A Super Video CD's clock jumps over a pause in steps of at most this.
constexpr Ticks kLongestJump = kTicksPerSecond / 5;

}  // namespace

std::int32_t SVCDPackPlanner::Run::PlanEmptyPack() {
    for (const StreamState& stream : Streams()) {
        if (!stream.finished && stream.next_dts < scr_) return msg::kVCDBitrateTooHigh.code;
    }
    SVCDPackInfo empty = NewRecord(Video(0));
    empty.padding_bytes = mpeg2_ ? kMPEG2EmptyPadding : kMPEG1EmptyPadding;
    Append(empty);
    scr_ += IdleTime();
    return 0;
}

/// A Video CD fills a pause with empty sectors; a Super Video CD's clock jumps to the next event.
Ticks SVCDPackPlanner::Run::IdleTime() const {
    if (!mpeg2_) return pack_time_;
    std::optional<Ticks> next;
    for (const StreamState& stream : streams_) {
        if (!stream.buffer) continue;
        if (const std::optional<Ticks> removal = stream.buffer->NextRemovalTime())
            next = next ? std::min(*next, *removal) : *removal;
    }
    if (!next) {
        for (const StreamState& stream : streams_) {
            if (stream.buffer && !stream.finished)
                next = next ? std::min(*next, stream.next_dts) : stream.next_dts;
        }
    }
    if (!next || *next <= scr_) return pack_time_;
    const Ticks wait = *next - scr_;
    if (wait >= kLongestJump) return kLongestJump;
    return (wait + pack_time_ - 1) / pack_time_ * pack_time_;
}

std::uint32_t SVCDPackPlanner::Run::PayloadOf(const StreamState& stream) const {
    if (!stream.video)
        return stream.buffer_field_pending ? model_.payloads.audio_with_buffer_field : model_.payloads.audio;
    if (stream.buffer_field_pending) return model_.payloads.video_with_buffer_field;
    return stream.time_stamp_pending ? model_.payloads.video_with_time_stamps : model_.payloads.video;
}

StreamState* SVCDPackPlanner::Run::Select() {
    if (force_first_video_) {
        force_first_video_ = false;
        return &Video(0);
    }
    if (force_second_video_ && video_count_ == 2) {
        force_second_video_ = false;
        return &Video(1);
    }
    // Sound that is due goes first, each audio stream in its turn: were the second left to the look-ahead
    // below, the pictures would take every pack that it needs.
    for (std::uint32_t k = 0; k < audio_count_; ++k) {
        StreamState& audio = streams_[video_count_ + k];
        if (!audio.finished && audio.next_dts <= scr_ + pack_time_) return &audio;
    }
    const bool long_look_ahead = StartsSlowly();
    StreamState* chosen = nullptr;
    for (StreamState& stream : Streams()) {
        if (stream.finished) continue;
        std::uint32_t payload = PayloadOf(stream);
        if (still_ && stream.video) payload = std::min(payload, stream.bytes_left);
        if (stream.buffer->FreeBytes() < payload) continue;
        const Ticks look_ahead = stream.video && long_look_ahead ? kStillLookAhead : kMultiplexLookAhead;
        if (stream.next_dts < scr_ + look_ahead) {
            chosen = &stream;
            break;
        }
    }
    if (chosen && chosen->video && !mpeg2_ && video_count_ == 2 && !Video(0).finished &&
        Video(0).next_dts == Video(1).next_dts) {
        if (Video(0).bytes_left > PayloadOf(Video(0))) return &Video(0);
        if (!Video(1).finished) return &Video(1);
    }
    return chosen;
}
