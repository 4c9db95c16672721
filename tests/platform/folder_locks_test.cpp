/*
 * Locks a folder alone, then from two threads, to check that the wait callback runs only in the
 * second case and that the second holder gets in after the first lets go.
 */
#include "platform/folder_locks.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "support/files.h"

namespace {

TEST(FolderLocks, SayTheyWaitOnlyWhenAnotherHoldsTheFolder) {
    const test::TempDir folder;
    const std::vector<std::string> paths{folder.Path()};

    bool waited_alone = false;
    {
        const platform::FolderLocks alone(paths, [&] { waited_alone = true; });
    }
    EXPECT_FALSE(waited_alone);

    std::atomic<bool> waited = false;
    std::atomic<bool> held = false;
    // Declared outside the block, because a join while `first` still holds the folder would never
    // return.
    std::thread second;
    {
        const platform::FolderLocks first(paths);
        second = std::thread([&] {
            const platform::FolderLocks turn(paths, [&] { waited = true; });
            held = true;
        });
        while (!waited) std::this_thread::yield();
        EXPECT_FALSE(held);
    }
    second.join();
    EXPECT_TRUE(held);
}

}  // namespace
