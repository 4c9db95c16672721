/*
 * Plays a queue of cells against a count of ticks. Tick adds the ticks since the item began to its
 * base tick, compares the sum with the back item's start and end, fires the callbacks, holds the
 * still and takes the item off when it is done. A deriving player supplies the tick rate, the
 * current tick and the play state. Play, Pause, Resume and Stop keep the millisecond clock from
 * which UpdateTimePosition works out elapsed_, and stills are timed by that.
 */
#include "preview/players/sim_player.h"

#include <cmath>
#include <limits>

#include "core/errors/qk_x.h"
#include "core/os/time.h"
#include "core/util/clock_ticks.h"
#include "preview/players/event_tickler.h"

namespace {

constexpr std::size_t kBufferAlignment = 16;

/// Ticks of a time in seconds, at `rate` a second; times before 0 and beyond the counter's range are held
/// at its ends (an item that is yet to be timed starts at +infinity).
std::uint32_t ClampedTicks(double ticks) {
    // Written this way round so that NaN lands here too: casting NaN or a value out of range would
    // be undefined.
    if (!(ticks > 0)) return 0;
    if (ticks >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(ticks);
}

}  // namespace

SimPlayer::SimPlayer()
    : tickler_(std::make_unique<EventTickler>()),
      subpicture_buffer_(kSubpictureBufferSize + kBufferAlignment) {}

SimPlayer::~SimPlayer() = default;

std::uint8_t* SimPlayer::AlignedSubpictureBuffer() {
    const auto address = reinterpret_cast<std::uintptr_t>(subpicture_buffer_.data());
    // An address ending in 8 gives (16 - 8) % 16 = 8, an aligned one (16 - 0) % 16 = 0. The skip
    // is at most 15, within the 16 spare bytes that the constructor allots.
    const std::size_t skip = (kBufferAlignment - address % kBufferAlignment) % kBufferAlignment;
    return subpicture_buffer_.data() + skip;
}

void SimPlayer::Tick() {
    if (queue_.empty()) return;
    const double rate = GetTickRate();
    const std::uint32_t position = GetCurrentTick() + item_base_tick_;

    SimCellPlayInfo& item = queue_.back();
    StartCellWhenDue(position);

    // At a rate of 50 an end of 2.0 s gives 99.5, cut to 99, while a start of 2.0 s gives 100.5,
    // cut to 100: an item ends one tick before a next one that starts at the same time is due.
    if (ClampedTicks(rate * item.end_time - 0.5) <= position || item_ended_) {
        if (item.still_time > 0) {
            // The still start is kept one past the elapsed time, so that a still that begins at once is
            // told from one that has not begun.
            if (item.still_start == 0) {
                OnStillBegin();
                item.still_start = elapsed_ + 1;
                item.still_remaining = item.still_time;
            } else if (item.still_time != SimCellPlayInfo::kInfiniteStill) {
                // A still begun at 4000 ms has a still_start of 4001. At 6500 ms it has been held
                // for 2500 / 1000 = 2 whole seconds, so a still of 5 s has 3 left.
                const std::uint64_t held = (elapsed_ + 1 - item.still_start) / 1000;
                item.still_remaining =
                    held >= item.still_time ? 0 : item.still_time - static_cast<std::uint32_t>(held);
            }
        }
        if (item.still_remaining < 1) {
            // Moved out and popped first, so that the completion callback finds the next item at
            // the back of the queue.
            SimCellPlayInfo done = std::move(item);
            queue_.pop_back();
            if (queue_.empty()) Pause();
            if (done.on_cell_complete) done.on_cell_complete(done);
            // The next cell's first field may be on the screen already: it starts now, not a tick later.
            if (!queue_.empty()) StartCellWhenDue(GetCurrentTick() + item_base_tick_);
        }
    }
    last_position_ = position;

    if (position_callback_ && !queue_.empty() && std::isfinite(queue_.back().start_time)) {
        const SimCellPlayInfo& current = queue_.back();
        // Position 150 at a rate of 50 is 3 s; with a start of 2 s and an offset of 0.5 s the cell
        // stands at 1.5 s.
        const double seconds = position / rate - current.start_time + current.start_offset;
        position_callback_(std::llround(seconds * static_cast<double>(kTicksPerSecond)), position_context_);
    }
    PollHighlightEvent();
}

void SimPlayer::StartCellWhenDue(std::uint32_t position) {
    SimCellPlayInfo& item = queue_.back();
    if (ClampedTicks(GetTickRate() * item.start_time + 0.5) <= position && item.on_cell_start &&
        !item.start_fired) {
        if (const std::int32_t code = item.on_cell_start(item); code != 0) QK_X::ThrowDVDErr(code);
        item.start_fired = true;
    }
}

void SimPlayer::Flush() { queue_.clear(); }

void SimPlayer::Play() { play_start_ = GetMilliSeconds(); }

void SimPlayer::Stop() {
    elapsed_ = 0;
    play_start_ = 0;
    pause_start_ = 0;
}

void SimPlayer::Pause() {
    if (pause_start_ == 0) pause_start_ = GetMilliSeconds();
}

void SimPlayer::Resume() {
    if (pause_start_ == 0) return;
    // Moves the start on by the length of the pause. Play at 1000, pause at 4000 and resume at
    // 9000 give 6000, so at 10000 the elapsed time is 4000 ms.
    play_start_ += GetMilliSeconds() - pause_start_;
    pause_start_ = 0;
}

bool SimPlayer::AnswersAudioCoding(std::uint8_t /*coding_mode*/) { return false; }

bool SimPlayer::CanChangeSubpictureLive() { return false; }

void SimPlayer::QueueItem(const SimCellPlayInfo& item) { queue_.push_front(item); }

void SimPlayer::SetDisplayWindow(WindowSystem::WindowHandle /*window*/, std::int32_t /*top*/,
                                 std::int32_t /*left*/, std::int32_t /*bottom*/, std::int32_t /*right*/,
                                 bool /*flag*/) {}

void SimPlayer::SetDisplaySize(std::int32_t /*top*/, std::int32_t /*left*/, std::int32_t /*bottom*/,
                               std::int32_t /*right*/) {}

void SimPlayer::SetVisible(bool /*visible*/) {}

bool SimPlayer::MouseMove(std::uint32_t /*x*/, std::uint32_t /*y*/) { return false; }

bool SimPlayer::MouseButton(std::uint32_t /*x*/, std::uint32_t /*y*/) { return false; }

void SimPlayer::MouseButtonAt(std::uint32_t /*x*/, std::uint32_t /*y*/) {}

bool SimPlayer::SelectButton(std::uint8_t /*number*/) { return false; }

bool SimPlayer::AcceptsStreams() { return false; }

void SimPlayer::SetTickler(const EventTickler& tickler) { *tickler_ = static_cast<const Tickler&>(tickler); }

void SimPlayer::OnStillBegin() {}

void SimPlayer::UpdateTimePosition() {
    if (GetPlayState() == kPlaying) elapsed_ = GetMilliSeconds() - play_start_;
}

void SimPlayer::StartItem(std::uint8_t button, const std::int64_t* /*start*/) {
    if (queue_.empty()) return;
    SimCellPlayInfo& item = queue_.back();
    if (item.on_cell_start) {
        if (const std::int32_t code = item.on_cell_start(item); code != 0) QK_X::ThrowDVDErr(code);
    }
    item.start_fired = true;
    // GetCurrentTick counts from the item's start; this base lets its ticks be compared with the
    // start and end times of the queued items.
    item_base_tick_ = ClampedTicks(GetTickRate() * item.start_time);
    last_event_.ClearHeader();
    HighlightRequest request{.button = button, .direction = HighlightRequest::kSelect};
    NavigateHighlight(request);
}

void SimPlayer::SetPositionCallback(PositionCallback callback, void* context) {
    position_callback_ = callback;
    position_context_ = context;
}
