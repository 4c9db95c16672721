/*
 * Settles mux rates and interleaved units block by block, first from planned sizes and later from
 * the multiplexed ones. Each call needs the skip into the block that follows and answers its own,
 * so blocks must be handled from the last to the first. A contiguous block is checked on the
 * stretch just before a jump, and the other kinds are handed to InterleaveILVUPlanner.
 */
#include "dvd/mux/interleave/block_interleave.h"

#include <algorithm>
#include <ostream>

#include "core/errors/mux_messages.h"
#include "core/util/string_printf.h"
#include "dvd/mux/interleave/ilvu_planner.h"
#include "dvd/mux/interleave/jump_model.h"
#include "dvd/plan/pgc_time.h"
#include "dvd/plan/vobs_node.h"
#include "dvd/plan/vobu_iterator.h"
#include "feedback/debug_log.h"

namespace {

constexpr Ticks kPreUnitDuration = 3 * kTicksPerSecond / 2;
// The advice to the author leaves this much for the pack overhead, in Mbit/s.
constexpr double kAdvisedRateMargin = 0.2;

constexpr int kSkipTopic = 32;
constexpr int kUnitsTopic = 33;

double ContiguousMuxRate(const CVOBSNode& vobs) {
    switch (vobs.GetAssetCompliance()) {
        case AssetComplianceLevel::LowRate: return kMaxMuxRate * 0.1;
        case AssetComplianceLevel::Relaxed: return kMaxMuxRate * 6;
        default: return kMaxMuxRate;
    }
}

// Sets the mux rate and number of every VOBU, and measures those that reach past `pre_unit_start`.
ILVURecord AssignPreUnit(CVNode& vob, Ticks pre_unit_start, std::uint32_t next_skip) {
    ILVURecord pre_unit{.start = pre_unit_start, .end = pre_unit_start};
    for (CVobuNode& vobu : VOBUIterator(vob)) {
        // The stop time decides, so a VOBU that straddles the start belongs to the pre-unit as a
        // whole: with a start at 8.5 s, one from 8.2 s to 8.7 s is inside. Without a skip there is
        // no pre-unit, and the VOBUs get the contiguous rate.
        const bool inside = next_skip != 0 && vobu.GetStopTime() > pre_unit_start;
        vobu.SetILVUNum(inside ? CVobuNode::kPreUnit : 0);
        vobu.SetMuxRate(inside ? JumpMaxRate(next_skip) : ContiguousMuxRate(vob.GetVOBS()));
        if (!inside) continue;
        pre_unit.size += vobu.GetPackCount();
        // The end is not a time in the VOB but the start plus the SCR spans of the VOBUs inside,
        // so end minus start is the time their delivery takes.
        pre_unit.end += vobu.GetLastSCR() - vobu.GetFirstSCR();
    }
    return pre_unit;
}

std::uint32_t CheckContiguousBlock(CBlockNode& block, std::uint32_t next_skip) {
    if (block.GetVNodeCount() != 1) QK_X::Throw(msg::kBadContiguousVOBCount);
    // From this length on, no mux rate would bridge the jump.
    if (next_skip >= kImpossibleSkip) QK_X::Throw(msg::kSkipTooLong);

    CVNode& vob = block.GetVNodes().front();
    // With no jump ahead the pre-unit starts at the end of the VOB and stays empty. Before a jump,
    // a VOB of 1.2 s would give -0.3 s and is refused as too short.
    const Ticks pre_unit_start = vob.GetPlayTime() - (next_skip != 0 ? kPreUnitDuration : 0);
    if (pre_unit_start < 0) throw pgc_error(msg::kPreUnitTooShort, VOBToPGCTime(vob));

    const ILVURecord pre_unit = AssignPreUnit(vob, pre_unit_start, next_skip);
    const Ticks duration = pre_unit.end - pre_unit.start;
    const double legal_rate = LegalBitRate(pre_unit.size, next_skip);
    // A contiguous block is entered without a jump, so the block before it is told 0.
    if (ILVUBitRate(pre_unit.size, duration) <= legal_rate) return 0;

    // One step back from past the end is the last VOBU. In a VOB of 10 s whose last VOBU starts at
    // 9.6 s, the error is placed there and not at 8.5 s.
    const Ticks position =
        std::max(pre_unit_start, (--VOBUIterator(vob, VOBUIterator::Start::PastLast))->GetStartTime());
    throw pgc_error(
        StringPrintf(
            "The %.4g seconds prior to an interleaved block must be re-encoded below %.2gMBits/second.",
            TicksToSeconds(duration), legal_rate * 1e-6 - kAdvisedRateMargin),
        MakePGCTime(vob, position));
}

void CheckInterleavedBlock(const CBlockNode& block, std::uint32_t next_skip) {
    const BlockType type = block.GetBlockType();
    if (type != BlockType::Interleaved && type != BlockType::Angle) QK_X::Throw(msg::kUnknownBlockType);

    const bool too_many = type == BlockType::Angle && block.GetVNodeCount() > CVobuNode::kMaxAngles;
    if (block.GetVNodeCount() < 2 || too_many) QK_X::Throw(msg::kBadInterleavedVOBCount);
    // Contiguous blocks answer 0, so a skip here means that the next block is interleaved and
    // joined seamlessly. Two such blocks cannot follow each other, because the pre-unit between
    // them would be missing.
    if (next_skip != 0) QK_X::Throw(msg::kSuccessiveInterleavedBlocks);
}

template <typename Property>
void RequireSameInAllAngles(const CBlockNode& block, Property property, const DidedMessage& failure) {
    // The first angle is the measure, and the error is placed at the VOB that departs from it.
    for (const CVNode& vob : block.GetVNodes()) {
        if ((vob.*property)() != (block.GetVNodes().front().*property)())
            throw pgc_error(failure, VOBToPGCTime(vob));
    }
}

// The skip is worked out even when the block flag is clear, so a block whose first units lie too
// far apart fails either way. The flag decides just whether the block before must prepare for the
// jump.
std::uint32_t ConcludeInterleave(const CBlockNode& block, const InterleaveILVUPlanner& planner) {
    const std::uint32_t skip = planner.SkipIntoBlock();
    const char* kind = block.GetBlockType() == BlockType::Angle ? "angle" : "directors cut";
    DebugLog(kSkipTopic).Stream() << "Skip into " << kind << " block is " << skip << '\n';
    if (const DebugLog log(kUnitsTopic); log.IsEnabled()) planner.DumpILVUs(log.Stream());
    return block.GetBlockFlag() ? skip : 0;
}

}  // namespace

std::uint32_t PlanBlockInterleave(CBlockNode& block, std::uint32_t next_skip) {
    if (block.GetBlockType() == BlockType::Contiguous) return CheckContiguousBlock(block, next_skip);
    CheckInterleavedBlock(block, next_skip);

    InterleaveILVUPlanner planner(block);
    planner.BuildPerVOBU();
    // Both checks must precede AlignAngles, which gives the units of a round common times and so
    // relies on angles that match VOBU for VOBU. Aligning must in turn precede Consolidate, whose
    // rates are reckoned from those times.
    if (block.GetBlockType() == BlockType::Angle) {
        RequireSameInAllAngles(block, &CVNode::GetPlayTime, msg::kAngleDurationsDiffer);
        RequireSameInAllAngles(block, &CVNode::GetVOBUCount, msg::kAngleStructuresDiffer);
        planner.AlignAngles();
    }
    planner.Consolidate();
    planner.ApplyToVOBUs();
    return ConcludeInterleave(block, planner);
}

std::uint32_t VerifyBlockInterleave(CBlockNode& block, std::uint32_t next_skip) {
    if (block.GetBlockType() == BlockType::Contiguous) return CheckContiguousBlock(block, next_skip);
    CheckInterleavedBlock(block, next_skip);

    InterleaveILVUPlanner planner(block);
    // Reads back the unit numbers that ApplyToVOBUs wrote, so the block must have been planned
    // before.
    planner.BuildFromMux();
    planner.VerifyRates();
    return ConcludeInterleave(block, planner);
}
