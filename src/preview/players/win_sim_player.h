#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/util/geometry.h"
#include "core/util/ref_ptr.h"
#include "decoders/factory/event_registry.h"
#include "preview/players/sim_player.h"

class CAVDecoders;
class HLIPlayer;
class WinHLIPlayer;
class WinSPUPlayer;
class multi_rt_stream;

/// The player that shows the preview: it plays each queued item's media in the decoders' player object,
/// places the picture in the host's window, takes the position and the time code from the decoder, ends an
/// item whose decoder stops delivering pictures, and keeps the subpicture and the highlight in step with it.
class WinSimPlayer : public SimPlayer, public PIEventHandler {
public:
    /// Ticks in a second of PAL and of NTSC video: ticks are fields.
    static constexpr double kPALTickRate = 50.0;
    static constexpr double kNTSCTickRate = 60000.0 / 1001.0;

    /// Plays through a player object from the host's `DecodersMaker`.
    WinSimPlayer();
    /// Plays through `decoder`.
    explicit WinSimPlayer(std::unique_ptr<CAVDecoders> decoder);
    ~WinSimPlayer() override;

    void Tick() override;
    void Flush() override;
    /// Opens the media of the item at the head of the queue; the decoder must be stopped unless the item
    /// loops. `start` is handed on, unused.
    void Load(std::uint8_t button, const std::int64_t* start) override;
    void Play() override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    PlayState GetPlayState() override;
    bool GetTimeCode(PlayerTimeCode& time_code) override;
    void NavigateHighlight(HighlightRequest& request) override;
    void ActivateHighlight(HighlightRequest& request) override;
    std::uint8_t GetButtonCount() override;
    std::string GetCurrentFileName() override;
    double GetTickRate() override;
    std::uint32_t GetCurrentTick() override;
    void PollHighlightEvent() override;
    void Refresh(bool redraw) override;
    void SetVideoStandard(bool /*pal*/) override {}
    /// Any mode but 0 shows the picture 16:9 in the window.
    void SetWideMode(std::int32_t mode) override { wide_ = mode != 0; }
    void SetAudioEnabled(bool /*enabled*/) override {}
    void SetPalette(const std::array<std::uint32_t, 16>& palette) override { palette_ = palette; }
    void SetSubpictureEnabled(bool enabled) override;

    void QueueItem(const SimCellPlayInfo& item) override;
    void SetDisplayWindow(WindowSystem::WindowHandle window, std::int32_t top, std::int32_t left,
                          std::int32_t bottom, std::int32_t right, bool flag) override;
    void SetDisplaySize(std::int32_t top, std::int32_t left, std::int32_t bottom,
                        std::int32_t right) override;
    void SetVisible(bool visible) override;
    /// In window coordinates, scaled to the picture's.
    bool MouseMove(std::uint32_t x, std::uint32_t y) override;
    bool MouseButton(std::uint32_t x, std::uint32_t y) override;
    void MouseButtonAt(std::uint32_t x, std::uint32_t y) override;
    bool SelectButton(std::uint8_t number) override;
    bool AcceptsStreams() override { return true; }
    void UpdateTimePosition() override;

    /// Seeks the decoder, the subpicture and the highlight to `seconds`.
    void SeekAll(double seconds, bool redraw);

    void HandleEvent(std::uint32_t /*event*/, std::uint32_t /*value*/) override {}

    CAVDecoders& GetDecoder() { return *decoder_; }
    bool IsPAL() const { return pal_; }

protected:
    virtual void LoadItem(std::uint8_t button, const std::int64_t* start);

private:
    /// What the decoder's state means to the player.
    enum class DecoderPlay : std::int32_t { Playing = 1, Loaded = 5, Paused = 6, Stopped = 8 };
    DecoderPlay GetDecoderPlay() const;
    bool IsIdle() const;

    /// A point of the window in the picture's coordinates; none while the window has no area.
    /// Where the picture lies in the display area, in its lines: all of it, or a 16:9 one letterboxed.
    struct Shown {
        std::int32_t top = 0;
        std::int32_t height = 0;
    };
    Shown ShownLines() const;
    std::optional<PiPoint> PicturePoint(std::uint32_t x, std::uint32_t y) const;
    void PlaceWindow();
    void ComposeVideoWindow();
    void RedrawOverlays();
    /// Ends the item once the decoder has delivered nothing for ten ticks.
    void CheckStall(std::uint32_t position);
    /// The next cell of a batch plays on from the media of the one before, with no load of its own: the
    /// picture holds at the end of its piece, not of the first.
    void PlayOnInto(const SimCellPlayInfo& item);
    /// Opens a black still in place of a composed picture, or the still that a compiled menu renders.
    void ShowGeneratedStill(const SimCellPlayInfo& item, const StreamPiece& piece, const StreamPiece* audio);
    /// Opens the decoder on the item's video; true where the video is a picture that the preview makes.
    bool OpenItemVideo(const SimCellPlayInfo& item, const StreamPiece& video, const StreamPiece* audio);
    /// PAL or NTSC, by the frame rate of what the decoder has open.
    void ReadVideoStandard();
    /// Readies the subpicture and highlight renderers in the palette's colours, where the item has them.
    void ReadyOverlays();
    bool StillIsMenuCompiled(const StreamPiece& piece) const;

    double decoder_position_ = 0.0;  ///< Seconds.
    std::unique_ptr<CAVDecoders> decoder_;
    bool pal_ = false;
    std::array<std::uint32_t, 16> palette_{};  ///< Each 0x00YYCrCb.
    std::unique_ptr<WinSPUPlayer> subpicture_;
    std::unique_ptr<WinHLIPlayer> highlight_;
    ref_ptr<multi_rt_stream> item_stream_;

    WindowSystem::WindowHandle window_ = WindowSystem::kNoWindow;
    std::int32_t top_ = 0, left_ = 0, bottom_ = 0, right_ = 0;
    bool window_flag_ = false;
    struct Place {
        std::int32_t left = 0;
        std::int32_t top = 0;
    } placed_;  ///< Of the player object's window, in the host's.

    bool loop_ = false;
    bool loading_ = false;
    bool wide_ = false;
    double item_start_ = 0.0;  ///< In the media, of the item's first video piece.
    double item_end_ = 0.0;
    bool holding_ = false;         ///< The media has reached the piece's end.
    std::uint64_t hold_base_ = 0;  ///< Milliseconds of play when the hold began.
    bool stall_seen_ = false;
    std::int32_t stall_count_ = 0;
    bool window_placed_ = false;
    std::string video_path_;
};
