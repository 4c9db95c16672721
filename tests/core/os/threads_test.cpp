/*
 * Exercises the thread, lock and event wrappers with real threads. Worker runs a lambda as its
 * thread body and joins in its destructor, so once a temporary Worker or a cleared list of them is
 * gone, what the bodies wrote can be read without a lock.
 */
#include <functional>
#include <list>

#include <gmock/gmock.h>

#include "core/os/dided_thread.h"
#include "core/os/events.h"
#include "core/os/locks.h"
#include "support/errors.h"

namespace {

class Worker : public DidedThread {
public:
    explicit Worker(std::function<void(Worker&)> body) : body_(std::move(body)) {}
    // Joins while body_ and woken still exist, because the running body uses both; they are
    // destroyed before the base destructor runs.
    ~Worker() override { StopAndJoin(); }

    using DidedThread::WaitForStop;
    void Wake() override { woken.Set(); }

    WinEvent woken;

private:
    void Run() override { body_(*this); }

    std::function<void(Worker&)> body_;
};

TEST(DidedThread, NeverRunsUnlessResumed) {
    const Worker worker([](Worker&) { ADD_FAILURE(); });
}

TEST(DidedThread, IsWokenAndAwaitedByItsDestructor) {
    bool finished = false;
    // The temporary is destroyed at the end of this statement, so its destructor has to end both
    // waits before finished is read.
    Worker([&](Worker& self) {
        self.woken.Wait();
        finished = self.WaitForStop(3'600'000);
    }).Resume();
    EXPECT_TRUE(finished);
}

TEST(DidedThread, TracesAnExceptionThatLeavesItsBody) {
    const test::CapturedDiagnostics trace;
    Worker([](Worker&) { throw std::runtime_error("out of tape"); }).Resume();
    EXPECT_THAT(trace.Text(), testing::HasSubstr("out of tape"));
}

TEST(Locks, ASpinLockExcludesOtherThreads) {
    std::int32_t word = 0;
    int count = 0;
    std::list<Worker> workers;
    for (int i = 0; i < 4; ++i) {
        workers
            .emplace_back([&](Worker&) {
                for (int n = 0; n < 5000; ++n) {
                    // Without exclusion the four threads would lose increments, and the total
                    // would fall short of 4 * 5000.
                    const WinSpinLock lock(&word);
                    ++count;
                }
            })
            .Resume();
    }
    workers.clear();
    EXPECT_EQ(count, 20'000);
    EXPECT_EQ(word, 0);
}

TEST(Locks, OnlyItsHolderUnlocksAMutex) {
    DidedMutex mutex;
    mutex.Lock();
    mutex.Lock();
    Worker([&](Worker&) { EXPECT_FALSE(mutex.Unlock()); }).Resume();
    EXPECT_TRUE(mutex.Unlock() && mutex.Unlock());
    EXPECT_FALSE(mutex.Unlock());
}

TEST(Events, OnlyAManualEventOutlastsAWait) {
    for (const bool manual : {false, true}) {
        WinEvent event(manual);
        EXPECT_FALSE(event.Wait(0));
        event.Set();
        EXPECT_TRUE(event.Wait(0));
        // The wait before has reset an automatic event, so this one times out; a manual event
        // stays set.
        EXPECT_EQ(event.Wait(0), manual);
    }
}

TEST(Events, ASemaphoreCountsToOne) {
    DidedSemaphore semaphore(1);
    EXPECT_FALSE(semaphore.Signal());
    semaphore.Wait();
    EXPECT_TRUE(semaphore.Signal());
    EXPECT_QK_X(DidedSemaphore(2), QK_X::kAssertionCode);
}

}  // namespace
