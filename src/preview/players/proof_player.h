#pragma once

#include <array>
#include <cstdint>
#include <string>

/// What a highlight player reports of its buttons: how many the highlight has, and which one is selected or
/// has just been activated, with the command that the activation runs.
struct ButtonEventRecord {
    enum State : std::uint8_t { kNone = 0, kSelected = 1, kActivated = 2 };

    std::uint8_t button_count = 0;  ///< 0 when no highlight is in force.
    std::uint8_t state = kNone;
    std::uint8_t selected = 0;  ///< From 1.
    std::uint8_t unused = 0;
    std::array<std::uint8_t, 8> command{};  ///< The activated button's command, its first byte first.

    /// Two records differ in their first four bytes, and in the command as well once a button is activated.
    bool SameEventAs(const ButtonEventRecord& other) const {
        return button_count == other.button_count && state == other.state && selected == other.selected &&
               unused == other.unused && (state != kActivated || command == other.command);
    }
    /// Clears what tells of the highlight, and keeps the command.
    void ClearHeader() { button_count = state = selected = unused = 0; }
};

/// What the navigation machine asks of a highlight: select a button, or move from the selected one.
struct HighlightRequest {
    enum Direction : std::uint8_t { kSelect = 0, kUp = 1, kDown = 2, kLeft = 3, kRight = 4 };

    std::uint8_t button = 0;  ///< The button that `kSelect` selects.
    std::uint8_t direction = kSelect;
};

/// A time code of the player's position, as a remote control's display shows it.
struct PlayerTimeCode {
    std::uint8_t hours = 0;
    std::uint8_t minutes = 0;
    std::uint8_t seconds = 0;
    std::uint8_t frames = 0;
    bool drop_frame = false;
};

/// The player that the navigation machine drives: it plays what the program-chain player queues, cell by
/// cell, and tells of its buttons through the event callback. Its ticks are video fields or frames.
class ProofPlayer {
public:
    /// Answers 0, or a code that the machine raises as a DVD error.
    using EventCallback = std::int32_t (*)(const ButtonEventRecord& record, void* context);

    /// What `GetPlayState` answers.
    enum PlayState : std::int32_t { kStopped = 0, kPaused = 1, kPlaying = 2, kStill = 3 };

    ProofPlayer() = default;
    ProofPlayer(const ProofPlayer&) = delete;
    ProofPlayer& operator=(const ProofPlayer&) = delete;
    virtual ~ProofPlayer() = default;

    /// A code that the machine raises before each tick; 0 for none.
    virtual std::int32_t GetPendingError() { return 0; }
    virtual void Tick() = 0;
    /// Empties the queue of items.
    virtual void Flush() = 0;
    /// Opens the first queued item, with `button` highlighted; `start` is a byte offset into its media.
    virtual void Load(std::uint8_t button, const std::int64_t* start) = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual bool Seek(double /*seconds*/) { return true; }
    virtual void OnDiscUnloaded() {}
    virtual PlayState GetPlayState() = 0;
    /// Whether the player tells itself how an audio stream of this DVD-Video coding mode plays; when not,
    /// an audio change restarts play at the resume point.
    virtual bool AnswersAudioCoding(std::uint8_t /*coding_mode*/) { return true; }
    /// Whether the subpicture stream changes while the picture plays on; when not, the change restarts.
    virtual bool CanChangeSubpictureLive() { return true; }
    virtual bool GetTimeCode(PlayerTimeCode& time_code) = 0;

    virtual void NavigateHighlight(HighlightRequest& request) = 0;
    virtual void ActivateHighlight(HighlightRequest& request) = 0;
    virtual std::uint8_t GetButtonCount() = 0;

    virtual std::string GetCurrentFileName() { return {}; }
    virtual double GetTickRate() = 0;
    virtual std::uint32_t GetCurrentTick() = 0;

    void SetEventCallback(EventCallback callback, void* context) {
        event_callback_ = callback;
        event_context_ = context;
    }
    /// Tells the callback of `record` when it differs from the last one reported. `reported`, when given,
    /// says whether the callback heard it. A code that the callback answers is thrown as a DVD error.
    void ReportEvent(const ButtonEventRecord& record, bool* reported = nullptr);
    /// Reports a change of the highlight through `ReportEvent`.
    virtual void PollHighlightEvent() = 0;

    /// The two display bytes of the navigation data, which no player of the preview uses.
    virtual void SetDisplayBytes(std::uint8_t /*first*/, std::uint8_t /*second*/) {}
    /// Redraws the display window when `redraw` is set.
    virtual void Refresh(bool /*redraw*/) {}
    /// `pal` is set for 625 lines at 50 fields a second.
    virtual void SetVideoStandard(bool pal) = 0;
    virtual void SetClosedCaptions(bool /*field1*/, bool /*field2*/) {}
    virtual void SetAngle(std::uint8_t /*angle*/) {}
    /// 0 a 4:3 display, 1 wide, 2 letterbox, 4 pan-scan.
    virtual void SetWideMode(std::int32_t mode) = 0;
    /// The audio stream to play, by its decoding number, and its DVD-Video coding mode.
    virtual void SelectAudio(std::uint8_t /*stream*/, std::uint8_t /*coding_mode*/) {}
    virtual void SetAudioEnabled(bool enabled) = 0;
    /// An audio stream that the program chain has, by its decoding number and its kind.
    virtual void DeclareAudioStream(std::uint8_t /*stream*/, std::uint8_t /*kind*/) {}
    /// 16 colours of the subpicture, each (Y << 16) | (Cr << 8) | Cb.
    virtual void SetPalette(const std::array<std::uint32_t, 16>& palette) = 0;
    /// The subpicture stream to show, by its decoding number.
    virtual void SelectSubpicture(std::uint8_t /*stream*/) {}
    virtual void SetSubpictureEnabled(bool enabled) = 0;

protected:
    /// The record of the last report; its first four bytes are cleared whenever an item starts.
    ButtonEventRecord last_event_;

private:
    EventCallback event_callback_ = nullptr;
    void* event_context_ = nullptr;
};
