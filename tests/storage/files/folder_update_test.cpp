/*
 * Commits two moves out of a draft folder, the second of an entry that does not exist, and checks
 * that the first is undone.
 */
#include "storage/files/folder_update.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "core/errors/file_error.h"
#include "support/errors.h"
#include "support/files.h"

namespace {

TEST(FolderUpdate, AMoveThatFailsUndoesThoseBeforeIt) {
    const test::CapturedDiagnostics quiet;
    const test::TempDir folder;
    test::WriteFile(folder / "disc/file", "earlier");
    {
        FileUtilities::FolderUpdate update{FileSpec(folder.Path())};
        test::WriteFile(update.Draft().FullPath() + "/disc/file", "later");
        EXPECT_THROW(update.Commit({update.Draft().Lookup("disc"), update.Draft().Lookup("missing")}),
                     FileError);
    }
    EXPECT_EQ(test::ReadTextFile(folder / "disc/file"), "earlier");
    // The one entry left is disc, so the draft folder went away with the update.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

}  // namespace
