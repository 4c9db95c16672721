#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "core/util/clock_ticks.h"

class CBlockNode;

/// One interleaved unit of one VOB.
struct ILVURecord {
    std::uint32_t size = 0;  ///< In sectors.
    std::uint32_t vobu_count = 0;
    Ticks start = 0;
    Ticks end = 0;

    /// Takes in the unit that follows.
    void Absorb(const ILVURecord& next);
};

/// Cuts the VOBs of a block, here all called angles, into interleaved units that outlast the jump to the
/// next.
class InterleaveILVUPlanner {
public:
    explicit InterleaveILVUPlanner(CBlockNode& block);

    /// Starts from one unit for each VOBU. What a VOB has beyond the shortest joins its last unit.
    void BuildPerVOBU();
    /// Gives the units of a round the times of the earliest, as lockstep multiplexing will.
    void AlignAngles();
    /// Merges units until each has two VOBUs and is slow enough for its jump.
    void Consolidate();
    /// Gives each VOBU its unit number, start flag and mux rate. Throws when a jump is too long at any rate.
    void ApplyToVOBUs();

    /// Takes the units as they were multiplexed.
    void BuildFromMux();
    /// Throws when a unit after the first is too fast for its jump.
    void VerifyRates() const;

    /// The longest jump from the start of the block to a first unit, in sectors. Throws when it is too long.
    std::uint32_t SkipIntoBlock() const;

    void DumpILVUs(std::ostream& out) const;

private:
    /// One unit of each angle, in their order on the disc.
    using Round = std::vector<ILVURecord>;

    template <typename RoundOf>
    void Build(RoundOf round_of);
    const Round* RoundAfter(std::size_t index) const;

    CBlockNode& block_;
    std::vector<Round> rounds_;
};
