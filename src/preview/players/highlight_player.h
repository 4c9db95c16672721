#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "preview/players/proof_player.h"
#include "preview/playlist/play_items.h"
#include "storage/dvd_video/highlight_information.h"

class CAVDecoders;

/// The highlight records of the items being played, each to be loaded once its start time comes.
class HLIPlayer {
public:
    struct Entry {
        double start = 0.0;  ///< Seconds of the program chain.
        std::vector<std::uint8_t> record;
    };

    HLIPlayer() = default;
    HLIPlayer(const HLIPlayer&) = delete;
    HLIPlayer& operator=(const HLIPlayer&) = delete;
    virtual ~HLIPlayer() = default;

    /// Queues the highlight pieces of an item, in the order of their starts.
    virtual void Queue(const StreamPieces& pieces);
    virtual void Reset();
    virtual std::size_t GetQueuedCount() const { return queue_.size(); }
    /// The next record to load is the first that starts after `time`.
    virtual void SeekTo(double time);

protected:
    std::list<Entry> queue_;
    std::list<Entry>::iterator current_ = queue_.end();
};

/// Shows the buttons of the highlight record in force through the player object's highlight overlay, follows
/// the remote's keys and the mouse through them, and tells which button is selected or activated.
class WinHLIPlayer : public HLIPlayer {
public:
    /// `decoder` shows the overlay; it is not owned.
    explicit WinHLIPlayer(CAVDecoders& decoder);

    /// The palette's colours as 0x00RRGGBB.
    virtual void SetVideoMode(bool pal, const std::vector<std::uint32_t>& rgb_palette);
    /// Ends a record whose selection time is over, and loads the next one once its start has come.
    virtual void Update(double time, bool redraw);
    virtual void Seek(double time, bool redraw);
    virtual void Navigate(const HighlightRequest& request);
    virtual void Activate(const HighlightRequest& request);
    /// Fills `record`; an activation it hands out is then over.
    virtual void GetEventRecord(ButtonEventRecord& record);
    virtual std::uint8_t GetButtonCount() const;
    virtual void Redraw();
    void Reset() override;

    /// In picture coordinates. Answers the button hit, or 0.
    std::uint8_t SelectAt(std::int32_t x, std::int32_t y);
    bool ActivateAt(std::int32_t x, std::int32_t y);
    bool SelectButton(std::uint8_t number);

    std::uint8_t GetSelectedButton() const { return selected_; }

private:
    std::uint8_t ButtonCount() const;
    bool IsButton(std::uint32_t number) const;
    void Select(std::uint8_t number);
    void Unload();
    void Draw(bool redraw);

    CAVDecoders& decoder_;
    std::unique_ptr<HLI> record_;  ///< Null when no record is in force.
    double selection_end_ = 0.0;   ///< Seconds of the program chain.
    std::uint8_t selected_ = 0;    ///< From 1; 0 for none.
    bool activated_ = false;
    bool forced_activation_ = false;  ///< The activation ends the record once handed out.
    std::vector<std::uint32_t> rgb_palette_;
    bool ntsc_ = true;
};
