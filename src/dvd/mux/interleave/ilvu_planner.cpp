/*
 * Models a block as rounds, each with one unit per angle, laid on the disc one round after
 * another. To go on with its angle, a player must skip the rest of the round and the units ahead
 * of its own in the next, and the unit's data must last that long. Rounds start as single VOBUs
 * and are merged until this holds, or are read back after multiplexing. One of the two Build
 * methods must run before the others, which work on the rounds it leaves.
 */
#include "dvd/mux/interleave/ilvu_planner.h"

#include <algorithm>
#include <ostream>
#include <span>

#include "core/errors/mux_messages.h"
#include "dvd/mux/interleave/jump_model.h"
#include "dvd/plan/block_node.h"
#include "dvd/plan/pgc_time.h"
#include "dvd/plan/vobu_iterator.h"

namespace {

using Round = std::vector<ILVURecord>;

constexpr std::uint32_t kFewestVOBUs = 2;
// Units change size a little when they are multiplexed.
constexpr double kSkipMargin = 1.05;

std::uint32_t TotalSize(std::span<const ILVURecord> units) {
    std::uint32_t size = 0;
    for (const ILVURecord& unit : units) size += unit.size;
    return size;
}

// A bound on the way from the start of a round, which may be null, to any of its units.
std::uint32_t BaseSkip(const Round* round) {
    // The farthest unit is the last, and the way to it passes all the others. Sizes of 100, 200
    // and 300 give 300 sectors, or 315 with the margin.
    return round ? static_cast<std::uint32_t>((TotalSize(*round) - round->back().size) * kSkipMargin) : 0;
}

// A bound on the way from the end of an angle's unit to its unit in the next round.
std::uint32_t Skip(const Round& round, std::size_t angle, const Round* next) {
    // If both rounds have sizes 100, 200 and 300, angle 0 skips 500 + 315 = 815 and angle 2 just
    // 315. The second part is the same for every angle, so it is an upper bound for the earlier
    // ones.
    return TotalSize(std::span(round).subspan(angle + 1)) + BaseSkip(next);
}

bool IsTooFast(const Round& round, const Round* next) {
    for (std::size_t angle = 0; angle < round.size(); ++angle) {
        const ILVURecord& unit = round[angle];
        // A unit that exactly meets the legal rate counts as too fast.
        if (ILVUBitRate(unit.size, unit.end - unit.start) >=
            LegalBitRate(unit.size, Skip(round, angle, next)))
            return true;
    }
    return false;
}

bool CanStand(const Round& round, const Round* next) {
    return round.front().vobu_count >= kFewestVOBUs && !IsTooFast(round, next);
}

void MergeWithNext(Round& round, const Round& next) {
    for (std::size_t angle = 0; angle < round.size(); ++angle) round[angle].Absorb(next[angle]);
}

}  // namespace

void ILVURecord::Absorb(const ILVURecord& next) {
    // An empty record has no start of its own and takes that of the first unit; otherwise its
    // default 0 would stretch the duration.
    if (vobu_count == 0) start = next.start;
    size += next.size;
    vobu_count += next.vobu_count;
    end = next.end;
}

InterleaveILVUPlanner::InterleaveILVUPlanner(CBlockNode& block) : block_(block) {}

template <typename RoundOf>
void InterleaveILVUPlanner::Build(RoundOf round_of) {
    rounds_.clear();
    for (std::size_t angle = 0; angle < block_.GetVNodeCount(); ++angle) {
        std::size_t position = 0;
        for (const CVobuNode& vobu : VOBUIterator(block_.GetVNodes()[angle])) {
            const std::size_t round = round_of(vobu, position++);
            // New rounds get an empty record for each angle, to be filled as that angle's VOBUs
            // come by.
            if (round >= rounds_.size()) rounds_.resize(round + 1, Round(block_.GetVNodeCount()));
            rounds_[round][angle].Absorb({vobu.GetPackCount(), 1, vobu.GetFirstSCR(), vobu.GetLastSCR()});
        }
    }
}

void InterleaveILVUPlanner::BuildPerVOBU() {
    // The shortest VOB sets the number of rounds, so that no round lacks an angle. With VOBs of 5
    // and 7 VOBUs there are 5 rounds, and positions 4, 5 and 6 of the longer one share the last.
    // Every VOB must have a VOBU.
    const std::size_t count =
        std::ranges::min_element(block_.GetVNodes(), {}, &CVNode::GetVOBUCount)->GetVOBUCount();
    Build([count](const CVobuNode&, std::size_t position) { return std::min(position, count - 1); });
}

void InterleaveILVUPlanner::BuildFromMux() {
    Build([](const CVobuNode& vobu, std::size_t) { return vobu.GetILVUNum(); });
}

void InterleaveILVUPlanner::AlignAngles() {
    for (Round& round : rounds_) {
        // Units from 10 to 20 and from 12 to 24 both become 10 to 20.
        const Ticks start = std::ranges::min(round, {}, &ILVURecord::start).start;
        const Ticks end = std::ranges::min(round, {}, &ILVURecord::end).end;
        for (ILVURecord& unit : round) {
            unit.start = start;
            unit.end = end;
        }
    }
}

// A round's skips depend only on it and the next, so one pass from the end settles them all.
void InterleaveILVUPlanner::Consolidate() {
    std::vector<Round> settled;  // The last round first.
    // The settled round that will follow the one being tested, or null at the end of the block.
    const auto next = [&] { return settled.empty() ? nullptr : &settled.back(); };

    for (std::size_t index = rounds_.size() - 1; index > 0; --index) {
        if (CanStand(rounds_[index], next())) {
            settled.push_back(std::move(rounds_[index]));
        } else {
            // Merging backwards leaves the following round as it was, so the enlarged round is
            // tested next against the same neighbour.
            MergeWithNext(rounds_[index - 1], rounds_[index]);
        }
    }
    // The first round has none before it to join, so it takes in the rounds after it until it can
    // stand. If none is left it stays as it is, even with a single VOBU.
    for (; next() && !CanStand(rounds_.front(), next()); settled.pop_back())
        MergeWithNext(rounds_.front(), *next());

    // The slots after the first hold rounds that were moved from or merged, so they are replaced
    // by the settled ones, turned back into disc order.
    rounds_.resize(1);
    rounds_.insert(rounds_.end(), settled.rbegin(), settled.rend());
}

void InterleaveILVUPlanner::ApplyToVOBUs() {
    for (std::size_t angle = 0; angle < block_.GetVNodeCount(); ++angle) {
        VOBUIterator vobu(block_.GetVNodes()[angle]);
        for (std::size_t index = 0; index < rounds_.size(); ++index) {
            const std::uint32_t skip = Skip(rounds_[index], angle, RoundAfter(index));
            if (skip >= kImpossibleSkip)
                throw pgc_error(msg::kUnableToInterleave, VOBToPGCTime(block_.GetVNodes().front()));

            // The iterator runs on from round to round. The counts of an angle add up to its
            // VOBUs, so each VOBU gets its number once.
            for (std::uint32_t i = 0; i < rounds_[index][angle].vobu_count; ++i, ++vobu) {
                vobu->SetILVUStart(i == 0);
                vobu->SetILVUNum(static_cast<std::uint16_t>(index));
                vobu->SetMuxRate(JumpMaxRate(skip));
            }
        }
    }
}

void InterleaveILVUPlanner::VerifyRates() const {
    // Searches from the end, so of several failures the latest is reported. The first round is
    // left out.
    for (std::size_t index = rounds_.size() - 1; index > 0; --index) {
        if (!IsTooFast(rounds_[index], RoundAfter(index))) continue;
        throw pgc_error(msg::kUnableToInterleave,
                        MakePGCTime(block_.GetVNodes().front(), rounds_[index].front().start));
    }
}

std::uint32_t InterleaveILVUPlanner::SkipIntoBlock() const {
    // The way into the block is taken like the way into any later round, from its start to the
    // last unit.
    const std::uint32_t skip = BaseSkip(&rounds_.front());
    if (skip >= kImpossibleSkip)
        throw pgc_error(msg::kUnableToInterleave, VOBToPGCTime(block_.GetVNodes().front()));
    return skip;
}

void InterleaveILVUPlanner::DumpILVUs(std::ostream& out) const {
    for (std::size_t angle = 0; angle < block_.GetVNodeCount(); ++angle) {
        out << "Angle # " << angle << '\n';
        for (std::size_t index = 0; index < rounds_.size(); ++index) {
            const ILVURecord& unit = rounds_[index][angle];
            const std::uint32_t skip = Skip(rounds_[index], angle, RoundAfter(index));
            out << "ILVU " << index << " : Size = " << unit.size << "; duration = " << unit.end - unit.start
                << "; skip = " << skip << "; # VOBUs = " << unit.vobu_count
                << "; bit rate = " << ILVUBitRate(unit.size, unit.end - unit.start)
                << "; legal bit rate = " << LegalBitRate(unit.size, skip) << '\n';
        }
    }
}

// The pointer holds only until rounds_ is next changed.
const Round* InterleaveILVUPlanner::RoundAfter(std::size_t index) const {
    return index + 1 < rounds_.size() ? &rounds_[index + 1] : nullptr;
}
