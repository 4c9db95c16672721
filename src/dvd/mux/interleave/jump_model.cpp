/*
 * Looks up in one table how fast a stream may run before a jump of a given length and how long the
 * jump takes, and combines both with the read time into the rate a unit may have.
 */
#include "dvd/mux/interleave/jump_model.h"

#include <algorithm>
#include <limits>

#include "core/util/sector.h"

namespace {

struct Jump {
    double max_rate;
    double seconds;
};

constexpr std::uint32_t kSkipPerRow = 5000;
constexpr Jump kJumps[] = {
    {8'000'000, 0.2577}, {8'000'000, 0.3077}, {7'500'000, 0.3377}, {7'000'000, 0.3577}, {0, 1}};

constexpr double kReadRate = 11'000'000;
constexpr double kSectorBits = 8 * kSectorSize;

// Each row covers 5000 sectors: a skip of 4999 takes row 0, 5000 takes row 1, and the clamp sends
// 20,000 and beyond to row 4, whose rate is 0.
const Jump& JumpOver(std::uint32_t skip) { return kJumps[std::min(skip, kImpossibleSkip) / kSkipPerRow]; }

}  // namespace

double JumpMaxRate(std::uint32_t skip) { return JumpOver(skip).max_rate; }

Ticks JumpTime(std::uint32_t skip) { return SecondsToTicks(JumpOver(skip).seconds); }

Ticks ReadTime(std::uint32_t sectors) { return SecondsToTicks(sectors * kSectorBits / kReadRate); }

double ILVUBitRate(std::uint32_t sectors, Ticks duration) {
    if (duration == 0) return sectors == 0 ? 0 : std::numeric_limits<double>::infinity();
    return sectors * kSectorBits / TicksToSeconds(duration);
}

double LegalBitRate(std::uint32_t sectors, std::uint32_t skip) {
    return std::min(JumpMaxRate(skip), ILVUBitRate(sectors, ReadTime(sectors) + JumpTime(skip)));
}
