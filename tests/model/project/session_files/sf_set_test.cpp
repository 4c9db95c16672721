/*
 * Checks that a session file set creates an entry on the first request for a name and finds it
 * again on the next.
 */
#include "model/project/session_files/sf_set.h"

#include <gtest/gtest.h>

#include "model/project/root/zr_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "support/edited_tree.h"

namespace {

TEST(SFSetTest, EntriesAreAddedOnceAndMenusAreNoSessions) {
    const test::EditedTree<ZREditor> project;
    const SFSet entries = project->GetSFSet();
    // Added first, so that `SessionBegin` has to skip a menu to reach `b`.
    entries.FindOrAdd("a").SetSFType(SFType::Menu);
    const SFEditor media = entries.FindOrAdd("b");
    EXPECT_EQ(entries.FindOrAdd("b"), media);
    EXPECT_EQ(*entries.SessionBegin(), media);
    EXPECT_EQ(media.GetSessionFile().GetCurrentVersion(), 6u);

    media.SetMostEncodedRef("b");
    EXPECT_EQ(media.GetTranscodedRef(), "");
    EXPECT_EQ(media.GetMostEncodedRef(), "b");
}

}  // namespace
