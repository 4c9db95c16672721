#pragma once

#include <cstddef>

#include "dvd/ifo/time_maps.h"
#include "dvd/mux/time/time_code.h"

class CCellNode;

/// Gives a time map one entry for each time unit: `Begin`, then `Fill` with each cell as it plays, then
/// `End`. The map must have its time unit; with 0 it stays empty.
class TimeMapFiller {
public:
    static constexpr std::size_t kMaxEntries = 2048;

    explicit TimeMapFiller(VTS_TMAP& map) : map_(map) {}

    /// Throws when the program chain needs more than `kMaxEntries`.
    void Begin(Ticks play_time, VideoType video_type);
    /// VOBUs that outlast the play time by more than a unit are a `std::out_of_range`.
    void Fill(const CCellNode& cell);
    /// A program chain that ends within its first unit gets the time unit 0.
    void End();

private:
    Ticks NextEntryTime() const { return (std::ssize(map_.entries) + 1) * step_; }

    VTS_TMAP& map_;
    Ticks step_ = 0;
    Ticks time_ = 0;  ///< When the next VOBU starts.
    std::size_t entry_count_ = 0;
};
