#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "pixmap/win_pixmap.h"
#include "preview/playlist/play_items.h"
#include "storage/rtstream/multi_rt_stream.h"
#include "storage/rtstream/ring_rt_stream.h"

class CAVDecoders;

namespace Deduva {
class MenuCompiler;
}

/// One display-control sequence of a subpicture unit: when it runs, and where its commands lie in the unit.
struct SP_DCSQ {
    std::uint16_t delay = 0;
    double start = 0.0;  ///< Seconds from the unit's start.
    std::vector<std::size_t> commands;
};

/// The sequences of one unit, in order.
struct SP_DCSQT {
    std::vector<SP_DCSQ> sequences;
};

/// What shows of one subpicture unit, and when it changes.
class SPUState {
public:
    explicit SPUState(WinPIPixmap& pixmap) : pixmap_(pixmap) {}
    virtual ~SPUState() = default;

    virtual bool IsActive() const = 0;
    /// Answers true when the overlay is to be drawn anew.
    virtual bool Update(double time) = 0;

    bool forced = false;
    bool displayed = false;
    std::uint16_t colour = 0;  ///< Four palette indices: background, pattern, emphasis 1, emphasis 2.
    std::uint16_t contrast = 0;
    std::uint16_t x_start = 0, x_end = 0, y_start = 0, y_end = 0;  ///< The ends one past the last pixel.

protected:
    WinPIPixmap& pixmap_;
};

/// A unit of the DVD-Video subpicture format, run sequence by sequence at its times.
class SPUStateES : public SPUState {
public:
    /// `unit` is kept by the caller while the state lives.
    SPUStateES(std::span<const std::uint8_t> unit, WinPIPixmap& pixmap, double start, bool ntsc);

    bool IsActive() const override { return displayed || next_ < table_.sequences.size(); }
    bool Update(double time) override;

    const SP_DCSQT& Table() const { return table_; }

private:
    void Execute(const SP_DCSQ& sequence);
    void Decode();

    std::span<const std::uint8_t> unit_;
    SP_DCSQT table_;
    std::size_t next_ = 0;
    std::uint16_t top_field_ = 0, bottom_field_ = 0;
    double start_ = 0.0;
};

/// A compiled menu's subpicture, drawn by its compiler when its time comes. A menu's overlay is forced: it
/// shows whether or not subpictures are on.
class SPUStateMC : public SPUState {
public:
    /// `compiler` is kept by the caller while the state lives.
    SPUStateMC(const Deduva::MenuCompiler& compiler, WinPIPixmap& pixmap, double start, double end, bool ntsc,
               std::uint16_t colours, std::uint16_t contrasts);

    bool IsActive() const override { return !done_; }
    bool Update(double time) override;

private:
    const Deduva::MenuCompiler& compiler_;
    double start_ = 0.0;
    double end_ = 0.0;
    bool ntsc_ = true;
    bool done_ = false;
};

/// The subpicture units of the items being played, fed in queue order.
class SPUPlayer {
public:
    /// The largest unit that a player takes.
    static constexpr std::size_t kMaxUnitSize = 53'220;

    struct Entry {
        std::size_t bytes = 0;  ///< In the feed; 0 for a unit made on demand.
        double start = 0.0;     ///< Of a stream's entry, that of its next unit.
        double end = 0.0;
        double origin = 0.0;                           ///< Where the stream's time 0 falls in the chain's.
        std::shared_ptr<BasicSessionFileMgr> session;  ///< A stream whose units are read as they come.
        bool menu = false;                             ///< A menu's subpicture, composed on demand.
        std::shared_ptr<const Deduva::MenuCompiler> compiler;  ///< The menu's.
        std::uint16_t colours = 0;
        std::uint16_t contrasts = 0;
    };

    /// The ring lies over `buffer`, which the caller keeps.
    explicit SPUPlayer(std::span<std::uint8_t> buffer);
    SPUPlayer(const SPUPlayer&) = delete;
    SPUPlayer& operator=(const SPUPlayer&) = delete;
    virtual ~SPUPlayer() = default;

    virtual void Queue(const StreamPieces& pieces);
    virtual void Reset();
    virtual void Fill();
    virtual std::size_t GetQueuedCount() const { return queue_.size(); }
    /// The next unit is the first that ends at or after `time`.
    virtual void SeekTo(double time);

protected:
    multi_rt_stream feed_;
    ring_rt_stream ring_;
    std::list<Entry> queue_;
    std::list<Entry>::iterator current_ = queue_.end();
};

/// Shows the subpicture units at their times through the player object's subpicture overlay.
class WinSPUPlayer : public SPUPlayer {
public:
    WinSPUPlayer(CAVDecoders& decoder, std::span<std::uint8_t> buffer);
    ~WinSPUPlayer() override;

    virtual void SetVideoMode(bool pal, const std::vector<std::uint32_t>& rgb_palette);
    virtual void Update(double time, bool redraw);
    virtual void SetEnabled(bool on);
    virtual void Seek(double time, bool redraw);
    virtual void Redraw();
    virtual void Render(bool redraw);
    void Reset() override;

private:
    void UpdateState(double time, bool redraw);
    /// Reads the unit of `entry`'s stream at `time`, and moves the entry on to the next one within it.
    std::size_t ReadStreamUnit(Entry& entry, double time, double& unit_start);

    CAVDecoders& decoder_;
    bool enabled_ = false;
    bool active_ = false;
    std::unique_ptr<SPUState> state_;
    std::shared_ptr<const Deduva::MenuCompiler> menu_compiler_;  ///< Of a menu's state, while it lives.
    std::vector<std::uint8_t> unit_;
    WinPIPixmap pixmap_;
    std::vector<std::uint32_t> rgb_palette_;
    bool ntsc_ = true;
};
