#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "preview/players/pgc_player.h"
#include "preview/players/proof_player.h"

namespace test {

/// A player without pictures, on the platform clock: each queued cell plays for its playback time, its
/// start and its end reach the program-chain player, and each call is written down.
class RecordingPlayer : public ProofPlayer {
public:
    struct Item {
        CellPlayInfoBase info;
        double seconds = 0;
        bool started = false;
    };

    void Queue(Item item) { queue_.push_back(std::move(item)); }
    const std::vector<std::string>& Calls() const { return calls_; }

    void Tick() override;
    void Flush() override { queue_.clear(); }
    void Load(std::uint8_t button, const std::int64_t* start) override;
    void Play() override;
    void Stop() override { state_ = kStopped; }
    void Pause() override;
    void Resume() override;
    PlayState GetPlayState() override { return state_; }
    bool GetTimeCode(PlayerTimeCode& time_code) override;
    void NavigateHighlight(HighlightRequest& request) override;
    void ActivateHighlight(HighlightRequest& request) override;
    std::uint8_t GetButtonCount() override { return 0; }
    double GetTickRate() override { return 50; }
    std::uint32_t GetCurrentTick() override;
    void PollHighlightEvent() override {}
    void SetVideoStandard(bool pal) override { calls_.push_back(pal ? "PAL" : "NTSC"); }
    void SetWideMode(std::int32_t mode) override { calls_.push_back("wide " + std::to_string(mode)); }
    void SetAudioEnabled(bool enabled) override { calls_.push_back(enabled ? "audio on" : "audio off"); }
    void SetPalette(const std::array<std::uint32_t, 16>& /*palette*/) override {
        calls_.push_back("palette");
    }
    void SetSubpictureEnabled(bool enabled) override { subpicture_shown_ = enabled; }

private:
    std::uint64_t ItemMilliseconds() const;

    std::deque<Item> queue_;
    std::vector<std::string> calls_;
    PlayState state_ = kStopped;
    std::uint64_t item_start_ = 0;  ///< Milliseconds of the clock.
    std::uint64_t paused_at_ = 0;
    bool subpicture_shown_ = false;
};

/// Queues each cell on a `RecordingPlayer` for its playback time.
class RecordingPGCPlayer : public CPGCPlayer {
public:
    explicit RecordingPGCPlayer(RecordingPlayer& player) : CPGCPlayer(&player), player_(player) {}

    std::string GetCurrentPGCName() const override { return {}; }

protected:
    void QueueCell(PGCCellRecord& record, std::uint8_t angle_count, std::uint64_t start_offset,
                   double& elapsed, bool& stop) override;

private:
    RecordingPlayer& player_;
};

}  // namespace test
