/*
 * Checks how `DidedStatus` turns a position or a time estimate into a portion from 0 to 100, and
 * how cancelling works between a child and its parent. `HostStatus` stands in for a display: it
 * records the portion at each update and throws once cancelled. Tests that depend on time move a
 * manual clock instead of waiting.
 */
#include "feedback/dided_status.h"

#include <gmock/gmock.h>

#include "core/errors/cancel_exception.h"
#include "feedback/debug_log.h"
#include "platform/clock.h"

namespace {

struct HostStatus : DidedStatus {
    void UpdateDidedStatus() override {
        // Recorded before the check, so an update that ends in the exception is still counted.
        shown.push_back(GetPortionRemaining());
        ThrowIfCancelling();
    }
    void ThrowIfCancelling() override {
        if (IsCancelling()) throw CancelException();
    }

    std::vector<int> shown;
};

TEST(DidedStatus, ReportsByPositionUnlessThereIsAnEstimate) {
    platform::ManualClock clock;
    DidedStatus status;
    EXPECT_EQ(status.GetPortionRemaining(), 0);
    // Both sizes are beyond a signed 32-bit integer; 2 GiB of 8 GiB gives 25.
    status.SetTotalSize(8LL << 30);
    status.SetCurrentPosition(2LL << 30);
    EXPECT_EQ(status.GetPortionRemaining(), 25);

    // From here on time decides: 5,000 of 10,000 ms gives 50 although the position still stands at
    // a quarter, and 20,000 ms is held at 100.
    status.SetTotalEstimatedTime(10'000);
    clock.Advance(5'000);
    EXPECT_EQ(status.GetPortionRemaining(), 50);
    clock.Advance(15'000);
    EXPECT_EQ(status.GetPortionRemaining(), 100);
}

TEST(DidedStatus, AChildLeavesCancellingToItsParent) {
    HostStatus host;
    DidedStatus child(&host);
    child.IsCancelling(true);
    EXPECT_THROW(child.ThrowIfCancelling(), CancelException);
    EXPECT_THROW(child.SetCurrentPosition(1), CancelException);

    // The cancel has not been reset yet, but while cancelling is disabled the calls that threw
    // above go through.
    child.IsCancelDisabled(true);
    child.SetCurrentPosition(2);
    child.SetStatusMessage("Closing the disc");

    DidedStatus(nullptr, &host).ResetStatus();
    EXPECT_FALSE(host.IsCancelling());
}

TEST(DidedStatus, OnlyANewTextIsShownAndLogged) {
    std::vector<std::string> log;
    SetDebugLogSink([&](std::string_view line) { log.emplace_back(line); });
    HostStatus status;
    for (const char* text : {"Planning", "Planning", "Writing"}) status.SetStatusMessage(text);
    SetDebugLogSink({});

    EXPECT_THAT(log, testing::ElementsAre("Planning", "Writing"));
    // Three calls, two updates: the repeated text causes neither a log line nor an update.
    EXPECT_EQ(status.shown.size(), 2u);
}

TEST(DidedStatus, RunsDownToAFullBarInAFewSteps) {
    platform::ManualClock clock;
    // Milliseconds left of the estimate once ten minutes have passed: overdue, just due, nearly
    // due, half a second, and ten hours. Even the last may take no more than ten updates to reach
    // 100.
    for (const std::int64_t time_left : {-5, 0, 3, 500, 36'000'000}) {
        HostStatus status;
        status.SetTotalSize(1);
        clock.Advance(600'000);
        status.SetTotalEstimatedTime(600'000 + time_left);
        status.RunDownStatusBar();
        EXPECT_LE(status.shown.size(), 10u) << time_left;
        EXPECT_EQ(status.GetPortionRemaining(), 100) << time_left;
    }
}

}  // namespace
