/*
 * Checks how FilterNetSync drives a chain of filters in rounds, with scripted filters that replay
 * set results and record the arguments they get. Process keeps calling the filters in order until
 * a whole round yields nothing, and answers with what the first filter did. Further tests cover
 * ownership of appended filters, an error thrown in mid-round and a cancel request between rounds.
 * PassthroughFilter and FinishQuietly are tested on their own at the end.
 */
#include "pipes/filter_net.h"

#include <cstdlib>
#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "core/errors/cancel_exception.h"
#include "core/os/cancel_request.h"
#include "storage/rtstream/ring_rt_stream.h"
#include "support/errors.h"

namespace test {
namespace {

using DidedPipes::FilterNetSync;
using DidedPipes::OpenTickler;
using DidedPipes::OpenTicklerImplBase;

// One recorded call of Process; the defaulted comparison lets a test match count and tickler at
// once.
struct Call {
    std::int64_t count;
    bool saw_tickler;
    bool operator==(const Call&) const = default;
};

/// Answers a script of results, then 0, and notes how it was called.
class ScriptedFilter : public DidedPipes::FilterSync {
public:
    // `deleted`, when given, must outlive the filter, as the destructor adds one to it.
    explicit ScriptedFilter(std::deque<std::int64_t> results, int* deleted = nullptr)
        : results_(std::move(results)), deleted_(deleted) {}
    ~ScriptedFilter() override {
        if (deleted_) ++*deleted_;
    }

    std::int64_t Process(OpenTickler tickler, std::int64_t count) override {
        // The call is noted before the script is looked at, so calls made after the script has run
        // out are counted too.
        calls.push_back({count, tickler.IsCancelled()});
        if (results_.empty()) return 0;
        const std::int64_t result = results_.front();
        results_.pop_front();
        return result;
    }
    void Prepare() override { prepared = true; }
    void Finish() override { finished = true; }

    std::vector<Call> calls;
    bool prepared = false;
    bool finished = false;

private:
    std::deque<std::int64_t> results_;
    int* deleted_;
};

/// Stands for the caller's tickler: a cancelled one, so that a filter can tell it from an empty one.
class MarkedTickler : public OpenTicklerImplBase {
public:
    MarkedTickler() { SetCancelled(); }
    void Tickle(std::int64_t) override {}
};

TEST(FilterNetSync, AnEmptyNetDoesNothing) {
    FilterNetSync net;
    EXPECT_EQ(net.Process(OpenTickler(), 100), 0);
}

TEST(FilterNetSync, RunsRoundsUntilNoFilterDoesAnything) {
    // `scripts` holds one list of results per filter, `answer` is what the net should return, and
    // `first_counts` lists the counts the first filter should be given, round by round.
    struct Case {
        const char* what;
        std::vector<std::deque<std::int64_t>> scripts;
        std::int64_t count;
        std::int64_t answer;
        std::vector<std::int64_t> first_counts;
    };
    // In the first case the count falls by what was done: 100, then 100 - 4 = 96, then 96 - 6 =
    // 90, and the answer is 4 + 6 = 10. In the last, the first filter is done after 5, but the
    // second one's 7 in round two forces a third round; that 7 is not part of the answer.
    const std::vector<Case> cases = {
        {"one filter", {{4, 6, 0}}, 100, 10, {100, 96, 90}},
        {"quiet downstream", {{5, 3, 0}, {}, {}}, 100, 8, {100, 95, 92}},
        {"downstream outlasts the first", {{5, 0, 0}, {0, 7, 0}}, 5, 5, {5, 0, 0}},
    };
    MarkedTickler caller;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FilterNetSync net;
        std::vector<ScriptedFilter*> filters;
        for (const auto& script : c.scripts) {
            // The net takes ownership through the `true` below; the pointers kept here are good
            // only while the net lives.
            filters.push_back(new ScriptedFilter(script));
            net.Append(filters.back(), true);
        }
        EXPECT_EQ(net.Process(OpenTickler(&caller), c.count), c.answer);

        std::vector<std::int64_t> first_counts;
        for (const Call& call : filters.front()->calls) {
            first_counts.push_back(call.count);
            EXPECT_TRUE(call.saw_tickler);
        }
        EXPECT_EQ(first_counts, c.first_counts);
        for (std::size_t i = 1; i < filters.size(); ++i) {
            // Each filter runs once in each round, the quiet last one included.
            EXPECT_EQ(filters[i]->calls.size(), first_counts.size());
            // Filters after the first are not limited by the caller's count: they get the largest
            // 32-bit signed value, and an empty tickler in place of the caller's.
            for (const Call& call : filters[i]->calls) EXPECT_EQ(call, (Call{0x7FFFFFFF, false}));
        }
    }
}

TEST(FilterNetSync, PreparesAndFinishesEveryFilterAndDeletesOnlyTheOwnedOnes) {
    int deleted = 0;
    // Declared outside the block so that it outlives the net that borrows it.
    ScriptedFilter borrowed({}, &deleted);
    {
        FilterNetSync net;
        auto* owned = new ScriptedFilter({}, &deleted);
        net.Append(owned, true);
        net.Append(&borrowed, false);
        net.Prepare();
        net.Finish();
        // The flags have to be read inside the block, because the net deletes `owned` when it goes
        // out of scope.
        EXPECT_TRUE(owned->prepared && owned->finished);
        EXPECT_TRUE(borrowed.prepared && borrowed.finished);
    }
    // `borrowed` is still alive here, so the one deletion is that of `owned`.
    EXPECT_EQ(deleted, 1);
}

TEST(FilterNetSync, AFailureLeavesTheRoundAndKeepsTheRingsFilled) {
    class Failing : public DidedPipes::FilterSync {
        // Private is enough here, since the net calls it through the base class.
        std::int64_t Process(OpenTickler, std::int64_t) override { QK_X::ThrowDVDErr(-19012); }
    };
    FilterNetSync net;
    auto source = std::make_unique<DidedPipes::PassthroughFilter>();
    auto middle = std::make_unique<DidedPipes::PassthroughFilter>();
    ring_rt_stream input(64);
    ASSERT_TRUE(input.write(std::vector<std::uint8_t>(10, 7)).ok());
    source->GetInput().SetConnection(&input);
    // Connecting comes before the filters are moved into the net, which leaves `source` and
    // `middle` null. The ring of 32 has room for all 10 bytes.
    net.Connect(source->GetOutput(), middle->GetInput(), 32);
    rt_stream* joined = middle->GetInput().GetConnection();
    net.Append(std::move(source));
    // The failing filter sits between the two that share the ring, so `source` has filled it and
    // `middle` has not yet run when the error is thrown.
    net.Append(std::make_unique<Failing>());
    net.Append(std::move(middle));

    EXPECT_QK_X(net.Process(OpenTickler(), 100), -19012);
    // The 10 bytes are still waiting in the ring: the error neither drained nor cleared it.
    EXPECT_EQ(joined->read_space(), 10);
}

// A request to cancel is for the whole process, so it is raised in a child of the test alone. A converter to
// a rate far above its input's makes hours of sound of one input, round after round of the net.
TEST(FilterNetSync, StopsBeforeItsNextRoundOnceACancelIsRequested) {
    const auto run = [] {
        FilterNetSync net;
        std::deque<std::int64_t> script(1000, 1);
        // Results 1, 1, 1, 0 make the first run end after four calls with an answer of 3, leaving
        // plenty of script for the second run.
        script[3] = 0;
        auto* endless = new ScriptedFilter(script);
        net.Append(endless, true);
        if (net.Process(OpenTickler(), 3) != 3) std::exit(3);
        cancel_request::Raise();
        try {
            net.Process(OpenTickler(), 1000);
        } catch (const CancelException&) {
            // Still four calls means that the cancel was noticed before the filter ran again. The
            // exit codes tell failures apart: 3 for a wrong first run, 2 for an extra call, 1 for
            // no exception.
            std::exit(endless->calls.size() == 4 ? 0 : 2);
        }
        std::exit(1);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

TEST(PassthroughFilter, CopiesWhatItsInputHoldsUpToTheCount) {
    DidedPipes::PassthroughFilter filter;
    ring_rt_stream input(64), output(64);
    filter.GetInput().SetConnection(&input);
    filter.GetOutput().SetConnection(&output);
    ASSERT_TRUE(input.write(std::vector<std::uint8_t>{1, 2, 3, 4, 5}).ok());

    // Five bytes go over as 3, limited by the count, then 2, limited by the input, then 0 from an
    // empty input.
    EXPECT_EQ(filter.Process(OpenTickler(), 3), 3);
    EXPECT_EQ(filter.Process(OpenTickler(), 100), 2);
    EXPECT_EQ(filter.Process(OpenTickler(), 100), 0);
    std::vector<std::uint8_t> copied(5);
    EXPECT_EQ(output.read(copied).count, 5u);
    EXPECT_EQ(copied, (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
}

TEST(FinishQuietly, SwallowsWhatFinishThrows) {
    class Throwing : public DidedPipes::Filter {
    public:
        explicit Throwing(std::function<void()> fail) : fail_(std::move(fail)) {}
        void Finish() override {
            // Counted before `fail_` can throw, so a Finish that fails is counted as well.
            ++finished;
            fail_();
        }
        int finished = 0;

    private:
        std::function<void()> fail_;
    };
    // One error of the QK_X kind, one standard exception, and one Finish that succeeds.
    const std::function<void()> failures[] = {[] { QK_X::ThrowDVDErr(-26400); },
                                              [] { throw std::runtime_error("no room"); }, [] {}};
    for (const auto& fail : failures) {
        Throwing filter(fail);
        EXPECT_NO_THROW(DidedPipes::FinishQuietly(&filter));
        // Finish is called exactly once, with no second try after a failure.
        EXPECT_EQ(filter.finished, 1);
    }
    // A null filter is accepted and does nothing that throws.
    EXPECT_NO_THROW(DidedPipes::FinishQuietly(nullptr));
}

}  // namespace
}  // namespace test
