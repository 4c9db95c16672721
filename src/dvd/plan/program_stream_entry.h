#pragma once

#include <cstdint>

#include "core/util/clock_ticks.h"

/// The highest rate of a DVD-Video program stream, in bits per second.
inline constexpr double kMaxMuxRate = 10'080'000;

/// The multiplexer's view of a VOBU: when it plays, when it is delivered and where it lies.
class ProgramStreamEntry {
public:
    /// In the VOB's time base.
    Ticks GetStartTime() const { return start_time_; }
    void SetStartTime(Ticks time) { start_time_ = time; }

    Ticks GetPlayTime() const { return play_time_; }
    void SetPlayTime(Ticks duration) { play_time_ = duration; }

    Ticks GetStopTime() const { return start_time_ + play_time_; }

    /// The SCRs of the first and last pack as they were scheduled, before the VOB's clock was rebased.
    Ticks GetFirstSCR() const { return first_scr_; }
    void SetFirstSCR(Ticks scr) { first_scr_ = scr; }
    Ticks GetLastSCR() const { return last_scr_; }
    void SetLastSCR(Ticks scr) { last_scr_ = scr; }

    /// The sector of the NAV pack, counted from the start of the VOB set.
    std::uint32_t GetLBN() const { return lbn_; }
    void SetLBN(std::uint32_t lbn) { lbn_ = lbn; }

    /// The NAV pack included.
    std::uint32_t GetPackCount() const { return pack_count_; }
    void SetPackCount(std::uint32_t count) { pack_count_ = count; }
    std::uint32_t GetLastLBN() const { return lbn_ + pack_count_ - 1; }

    /// In bits per second.
    double GetMuxRate() const { return mux_rate_; }
    void SetMuxRate(double rate) { mux_rate_ = rate; }

    /// The interleaved unit that holds the VOBU, from 0. In a contiguous block, `kPreUnit` on the VOBUs that
    /// lead into an interleaved block and 0 on the others.
    std::uint16_t GetILVUNum() const { return ilvu_num_; }
    void SetILVUNum(std::uint16_t number) { ilvu_num_ = number; }
    static constexpr std::uint16_t kPreUnit = 1;

    bool IsILVUStart() const { return ilvu_start_; }
    void SetILVUStart(bool start) { ilvu_start_ = start; }

protected:
    ~ProgramStreamEntry() = default;

private:
    Ticks start_time_ = 0;
    Ticks play_time_ = 0;
    Ticks first_scr_ = 0;
    Ticks last_scr_ = 0;
    std::uint32_t lbn_ = 0;
    std::uint32_t pack_count_ = 0;
    double mux_rate_ = kMaxMuxRate;
    std::uint16_t ilvu_num_ = 0;
    bool ilvu_start_ = false;
};
