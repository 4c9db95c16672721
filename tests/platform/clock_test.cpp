/*
 * Checks that a wait ends by the clock's time or by a stop request, and that its answer tells
 * which: true for the time, false for the stop. Three tests hold a ManualClock and put the wait on
 * another thread, whose join returns only once the wait has ended. The last one waits in real time
 * on the test's own thread.
 */
#include "platform/clock.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

TEST(ClockWait, UnderAManualClockEndsOnlyWhenAdvancedToItsTime) {
    platform::ManualClock clock;
    // Read before the thread starts, so a waiter that is scheduled late still waits for the same
    // moment. Advance counts milliseconds: 999 of them leave 1,000 of these 1,000,000
    // microseconds.
    const std::uint64_t deadline = platform::MonotonicMicroseconds() + 1'000'000;
    std::atomic<bool> reached = false;
    std::thread waiter([&] { reached = platform::WaitUntil(deadline, {}); });

    clock.Advance(999);
    std::this_thread::yield();
    EXPECT_FALSE(reached);
    clock.Advance(1);
    waiter.join();
    EXPECT_TRUE(reached);
}

TEST(ClockWait, UnderAManualClockEachOfSeveralWaitsEndsAtItsOwnTime) {
    platform::ManualClock clock;
    const std::uint64_t start = platform::MonotonicMicroseconds();
    std::atomic<bool> early = false, late = false;
    std::thread later([&] { late = platform::WaitUntil(start + 40'000, {}); });
    std::thread earlier([&] { early = platform::WaitUntil(start + 20'000, {}); });

    clock.Advance(20);
    earlier.join();
    EXPECT_TRUE(early);
    EXPECT_FALSE(late);
    // The later wait is still woken once its time comes, in steps short of it first.
    clock.Advance(10);
    std::this_thread::yield();
    EXPECT_FALSE(late);
    clock.Advance(10);
    later.join();
    EXPECT_TRUE(late);
}

TEST(ClockWait, AnswersFalseWhenAskedToStop) {
    const platform::ManualClock clock;
    std::stop_source stop;
    // Starts at neither answer, so 0 can only come from a returned false.
    std::atomic<int> answer = -1;
    std::thread waiter(
        [&] { answer = platform::WaitUntil(platform::MonotonicMicroseconds() + 1000, stop.get_token()); });
    stop.request_stop();
    waiter.join();
    EXPECT_EQ(answer, 0);
}

TEST(ClockWait, OnTheRealClockPassesItsTime) {
    const std::uint64_t deadline = platform::MonotonicMicroseconds() + 2000;
    EXPECT_TRUE(platform::WaitUntil(deadline, {}));
    EXPECT_GE(platform::MonotonicMicroseconds(), deadline);
    EXPECT_TRUE(platform::WaitUntil(0, {}));
}

}  // namespace
