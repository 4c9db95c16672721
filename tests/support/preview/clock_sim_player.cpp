/*
 * Derives a player's position from the base class's elapsed time less the value noted at load.
 * Loading and reading the tick both call UpdateTimePosition first, so that elapsed_ is current.
 */
#include "support/preview/clock_sim_player.h"

namespace test {

void ClockSimPlayer::Load(std::uint8_t button, const std::int64_t* start) {
    UpdateTimePosition();
    loaded_at_ = elapsed_;
    item_ended_ = false;
    StartItem(button, start);
}

void ClockSimPlayer::Play() {
    SimPlayer::Play();
    state_ = kPlaying;
}

void ClockSimPlayer::Stop() {
    SimPlayer::Stop();
    state_ = kStopped;
    loaded_at_ = 0;
}

void ClockSimPlayer::Pause() {
    UpdateTimePosition();
    SimPlayer::Pause();
    state_ = kPaused;
}

void ClockSimPlayer::Resume() {
    SimPlayer::Resume();
    state_ = kPlaying;
}

bool ClockSimPlayer::GetTimeCode(PlayerTimeCode& time_code) {
    const std::uint32_t ticks = GetCurrentTick() + item_base_tick_;
    time_code = {};
    // Two ticks make one frame, 25 to the second, and whole minutes are dropped: 3175 ticks are
    // 63.5 s, which gives 3 seconds and 25 / 2 = 12 frames.
    time_code.seconds = static_cast<std::uint8_t>(ticks / 50 % 60);
    time_code.frames = static_cast<std::uint8_t>(ticks % 50 / 2);
    return true;
}

void ClockSimPlayer::NavigateHighlight(HighlightRequest& request) {
    highlight_requests.push_back("select " + std::to_string(request.button));
}

std::uint32_t ClockSimPlayer::GetCurrentTick() {
    UpdateTimePosition();
    return static_cast<std::uint32_t>((elapsed_ - loaded_at_) * 50 / 1000);
}

void ClockSimPlayer::PollHighlightEvent() { ReportEvent(next_event); }

}  // namespace test
