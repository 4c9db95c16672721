#include "platform/thread_priority.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

#include <gtest/gtest.h>

namespace test {
namespace {

struct Priority {
    int nice = 0;
    int policy = SCHED_OTHER;
    bool operator==(const Priority&) const = default;
};

/// On a thread of its own, starts at nice value `start` (a thread may always lower itself), lowers itself one
/// step and returns where it ended.
Priority AfterOneStepFrom(int start) {
    Priority after;
    std::thread([&] {
        const auto thread = static_cast<id_t>(syscall(SYS_gettid));
        ASSERT_EQ(setpriority(PRIO_PROCESS, thread, start), 0);
        ASSERT_EQ(platform::LowerThreadPriority(), 0);
        after = {getpriority(PRIO_PROCESS, thread), sched_getscheduler(0)};
    }).join();
    return after;
}

TEST(LowerThreadPriority, TakesTheNextNiceValueThenTheIdleClass) {
    const int own = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    const struct {
        int start;
        Priority after;
    } cases[] = {
        {0, {1, SCHED_OTHER}},
        {18, {19, SCHED_OTHER}},
        {19, {19, SCHED_IDLE}},
    };
    for (const auto& c : cases) {
        // A user's thread may not rise above its creator, so a run under `nice` leaves out the higher starts.
        if (c.start < own) continue;
        EXPECT_EQ(AfterOneStepFrom(c.start), c.after) << "from nice " << c.start;
    }
    // The caller is left where it was.
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))), own);
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
}

}  // namespace
}  // namespace test
