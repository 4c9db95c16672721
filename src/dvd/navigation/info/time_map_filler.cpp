/*
 * Walks the VOBUs of a program chain in playing order and records, for each multiple of the time
 * unit, the sector of the VOBU playing then. Begin sets the step and the number of entries, Fill
 * keeps the running time across cells, and End clears the unit of a map that needs no entries.
 */
#include "dvd/navigation/info/time_map_filler.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/errors/ifo_messages.h"
#include "core/errors/qk_x.h"
#include "dvd/plan/cell_node.h"
#include "feedback/build_log.h"

namespace {

// A second of NTSC time code is 30 frames, which last a little longer.
constexpr Ticks kNTSCSecond = 60 * kNTSCFieldTicks;

[[noreturn]] void ThrowTooLong(Ticks play_time, Ticks step) {
    BuildLog(BuildLog::kSummary, false,
             std::string(msg::kTimeMapTooLong.text) + "\nPlaytime: " + std::to_string(play_time) +
                 "\nTMU: " + std::to_string(step) + "\nDon't forget we are in 27Mhz\n");
    QK_X::Throw(msg::kTimeMapTooLong);
}

}  // namespace

void TimeMapFiller::Begin(Ticks play_time, VideoType video_type) {
    step_ = map_.header.time_unit * (video_type == VideoType::NTSC ? kNTSCSecond : kTicksPerSecond);
    time_ = 0;
    if (step_ == 0) return;

    // An entry that would fall exactly on the end is not counted: with a step of 10, a play time
    // of 35 gives 3 entries and one of 30 gives 2.
    entry_count_ = std::max<Ticks>(play_time - 1, 0) / step_;
    if (entry_count_ > kMaxEntries) ThrowTooLong(play_time, step_);
    map_.entries.clear();
}

void TimeMapFiller::Fill(const CCellNode& cell) {
    if (step_ == 0) return;

    const std::size_t earlier_entries = map_.entries.size();
    for (const CVobuNode& vobu : cell.GetVOBUs()) {
        const Ticks start = time_;
        time_ += vobu.GetPlayTime();
        while (start <= NextEntryTime() && NextEntryTime() < time_) {
            if (map_.entries.size() == entry_count_) {
                if (time_ - NextEntryTime() > step_) throw std::out_of_range("MAP_EN overflow");
                break;
            }
            // Each new entry moves NextEntryTime on, so a long VOBU can fill several: with a step
            // of 10, one that plays from 8 to 31 gets those for 10, 20 and 30.
            map_.entries.emplace_back().start_sector = vobu.GetLBN();
        }
    }
    // A cell too short to add an entry marks nothing.
    if (map_.entries.size() > earlier_entries) map_.entries.back().discontinuity = true;
}

void TimeMapFiller::End() {
    if (entry_count_ == 0) map_.header.time_unit = 0;
}
