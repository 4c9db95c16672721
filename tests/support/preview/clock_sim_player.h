#pragma once

#include <string>
#include <vector>

#include "preview/players/sim_player.h"

namespace test {

/// A `SimPlayer` without media, on the platform clock: an item's position is the time played since it was
/// loaded, at 50 ticks a second, and each highlight request is written down.
class ClockSimPlayer : public SimPlayer {
public:
    void Load(std::uint8_t button, const std::int64_t* start) override;
    void Play() override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    PlayState GetPlayState() override { return state_; }
    bool GetTimeCode(PlayerTimeCode& time_code) override;
    void NavigateHighlight(HighlightRequest& request) override;
    void ActivateHighlight(HighlightRequest& /*request*/) override {}
    std::uint8_t GetButtonCount() override { return 0; }
    double GetTickRate() override { return 50.0; }
    std::uint32_t GetCurrentTick() override;
    void PollHighlightEvent() override;
    void SetVideoStandard(bool /*pal*/) override {}
    void SetWideMode(std::int32_t /*mode*/) override {}
    void SetAudioEnabled(bool /*enabled*/) override {}
    void SetPalette(const std::array<std::uint32_t, 16>& /*palette*/) override {}
    void SetSubpictureEnabled(bool /*enabled*/) override {}

    std::size_t QueuedCount() const { return queue_.size(); }
    /// The first item that waits or plays; the queue must not be empty.
    const SimCellPlayInfo& FirstQueued() const { return queue_.front(); }
    /// What `PollHighlightEvent` reports next.
    ButtonEventRecord next_event;
    std::vector<std::string> highlight_requests;

private:
    PlayState state_ = kStopped;
    std::uint64_t loaded_at_ = 0;  ///< Milliseconds of play when the item was loaded.
};

}  // namespace test
