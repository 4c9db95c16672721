#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "preview/players/proof_player.h"
#include "preview/playlist/play_items.h"
#include "surfaces/window_system.h"

class EventTickler;

/// A player of queued play items on the platform clock: it fires each item's cell start and cell completion,
/// holds its still, and reports the position within the cell in 27 MHz ticks. The picture and the sound are a
/// platform player's, which derives from it.
class SimPlayer : public ProofPlayer {
public:
    /// Hears the position within the current cell, in 27 MHz ticks.
    using PositionCallback = void (*)(std::int64_t position, void* context);

    /// What the subpicture player gets of the buffer: 1 MiB, on a 16-byte boundary.
    static constexpr std::size_t kSubpictureBufferSize = 1 << 20;

    SimPlayer();
    ~SimPlayer() override;

    void Tick() override;
    void Flush() override;
    void Play() override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    bool AnswersAudioCoding(std::uint8_t coding_mode) override;
    bool CanChangeSubpictureLive() override;

    /// Queues a copy of `item`, to be played after those queued before it.
    virtual void QueueItem(const SimCellPlayInfo& item);
    /// `window` is the window system's handle of the host's window.
    virtual void SetDisplayWindow(WindowSystem::WindowHandle window, std::int32_t top, std::int32_t left,
                                  std::int32_t bottom, std::int32_t right, bool flag);
    virtual void SetDisplaySize(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right);
    virtual void SetVisible(bool visible);
    virtual bool MouseMove(std::uint32_t x, std::uint32_t y);
    virtual bool MouseButton(std::uint32_t x, std::uint32_t y);
    /// In picture coordinates.
    virtual void MouseButtonAt(std::uint32_t x, std::uint32_t y);
    virtual bool SelectButton(std::uint8_t number);
    /// Whether pieces are to carry the handle of their imported stream.
    virtual bool AcceptsStreams();
    /// Takes over the range and the implementation of the host's tickler.
    virtual void SetTickler(const EventTickler& tickler);
    virtual void OnStillBegin();
    virtual void UpdateTimePosition();

    /// Fires the cell start of the item at the head of the queue once its media is open.
    void StartItem(std::uint8_t button, const std::int64_t* start);
    void SetPositionCallback(PositionCallback callback, void* context);

protected:
    /// The subpicture player's share of the buffer, `kSubpictureBufferSize` bytes on a 16-byte boundary.
    std::uint8_t* AlignedSubpictureBuffer();
    /// Fires the cell start of the item at the head of the queue once `position` reaches its first field.
    void StartCellWhenDue(std::uint32_t position);

    /// The item being played is the back one, the oldest.
    std::list<SimCellPlayInfo> queue_;
    std::unique_ptr<EventTickler> tickler_;
    std::vector<std::uint8_t> subpicture_buffer_;
    PositionCallback position_callback_ = nullptr;
    void* position_context_ = nullptr;
    std::uint32_t item_base_tick_ = 0;
    std::uint32_t last_position_ = 0;
    bool item_ended_ = false;        ///< The decoder has stalled: the item ends now.
    std::uint64_t elapsed_ = 0;      ///< Milliseconds of play.
    std::uint64_t play_start_ = 0;   ///< Milliseconds of the clock at `Play`.
    std::uint64_t pause_start_ = 0;  ///< 0 when not paused.
};
