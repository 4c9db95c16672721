/*
 * Plays a queue of cells by the clock alone and reports to the program-chain player through
 * callbacks. QueueCell turns a cell record into a timed item, and a call of Tick takes the queue
 * one step at most: it announces the front item's start, or ends the item once its time is up.
 */
#include "support/preview/recording_player.h"

#include "core/os/time.h"
#include "preview/navigation/navigation_data.h"

namespace test {

std::uint64_t RecordingPlayer::ItemMilliseconds() const {
    const std::uint64_t now = state_ == kPaused ? paused_at_ : GetMilliSeconds();
    return now - item_start_;
}

void RecordingPlayer::Load(std::uint8_t button, const std::int64_t* /*start*/) {
    calls_.push_back("load button " + std::to_string(button));
    item_start_ = GetMilliSeconds();
}

void RecordingPlayer::Play() { state_ = kPlaying; }

void RecordingPlayer::Pause() {
    if (state_ != kPlaying) return;
    paused_at_ = GetMilliSeconds();
    state_ = kPaused;
}

void RecordingPlayer::Resume() {
    if (state_ != kPaused) return;
    // Moving the start forward by the length of the pause leaves the pause out: after 2 s played
    // and 5 s paused the item still stands at 2 s.
    item_start_ += GetMilliSeconds() - paused_at_;
    state_ = kPlaying;
}

std::uint32_t RecordingPlayer::GetCurrentTick() {
    return static_cast<std::uint32_t>(ItemMilliseconds() * 50 / 1000);
}

bool RecordingPlayer::GetTimeCode(PlayerTimeCode& time_code) {
    const std::uint64_t ms = ItemMilliseconds();
    time_code.seconds = static_cast<std::uint8_t>(ms / 1000 % 60);
    time_code.minutes = static_cast<std::uint8_t>(ms / 60000 % 60);
    return true;
}

void RecordingPlayer::NavigateHighlight(HighlightRequest& request) {
    calls_.push_back("highlight " + std::to_string(request.direction) + " " + std::to_string(request.button));
}

void RecordingPlayer::ActivateHighlight(HighlightRequest& /*request*/) { calls_.push_back("activate"); }

void RecordingPlayer::Tick() {
    if (state_ != kPlaying || queue_.empty()) return;
    if (!queue_.front().started) {
        queue_.front().started = true;
        if (queue_.front().info.on_cell_start) queue_.front().info.on_cell_start(queue_.front().info);
        return;
    }
    if (static_cast<double>(ItemMilliseconds()) < queue_.front().seconds * 1000) return;
    // The item leaves the queue before its callback runs, so a callback that queues or flushes
    // cells does not touch it.
    Item done = std::move(queue_.front());
    queue_.pop_front();
    // The start is reset before Pause reads the clock; the other way round, paused_at_ could lie
    // before item_start_ and the unsigned difference in ItemMilliseconds would wrap.
    item_start_ = GetMilliSeconds();
    if (queue_.empty()) Pause();
    if (done.info.on_cell_complete) done.info.on_cell_complete(done.info);
}

void RecordingPGCPlayer::QueueCell(PGCCellRecord& record, std::uint8_t /*angle_count*/,
                                   std::uint64_t /*start_offset*/, double& elapsed, bool& /*stop*/) {
    RecordingPlayer::Item item;
    item.info.cell_id = record.cn;
    item.info.on_cell_start = &CPGCPlayer::OnCellToPlay;
    item.info.on_cell_complete = &CPGCPlayer::OnCellComplete;
    // The item refers to the record by address, so the record must outlive it in the queue.
    item.info.context = &record;
    item.seconds =
        static_cast<double>(CellPlaybackTimeToTicks(record.pgc->GetCell(record.cn).playback_time)) /
        27'000'000;
    elapsed += item.seconds;
    player_.Queue(std::move(item));
}

}  // namespace test
