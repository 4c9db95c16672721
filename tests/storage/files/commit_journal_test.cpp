#include "storage/files/commit_journal.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/errors/qk_x.h"
#include "storage/files/file_utilities.h"
#include "support/files.h"

namespace {

using FileUtilities::CommitJournal;

/// A file with menus beside it: the journal brings a new form of one and a menu more, and makes a picture.
class CommitJournalTest : public testing::Test {
protected:
    void SetUp() override {
        test::WriteFile(folder_ / "film.zr", "earlier project");
        test::WriteFile(folder_ / "Menus/title.mpg", "earlier title");
        test::WriteFile(folder_ / "draft/title.mpg", "later title");
        test::WriteFile(folder_ / "draft/chapters.mpg", "chapters");
    }

    void BringMenus(CommitJournal& journal) {
        for (const char* name : {"title.mpg", "chapters.mpg"})
            journal.MoveIntoView(File("draft/" + std::string(name)), File("Menus/" + std::string(name)));
        journal.WillMake(File("picture.bmp"));
        test::WriteFile(folder_ / "picture.bmp", "picture");
    }

    /// Whether the commit of a new project, which should be `size` bytes long, succeeded.
    bool BringMenusAndCommit(std::int64_t size) {
        CommitJournal journal(File("film.zr"));
        BringMenus(journal);
        FileUtilities::FileReplacement replacement(File("film.zr"));
        test::WriteFile(replacement.Draft().FullPath(), "later project");
        try {
            journal.Commit(replacement, size);
            return true;
        } catch (const QK_X&) {
            return false;
        }
    }

    FileSpec File(const std::string& name) const { return FileSpec(folder_ / name); }

    /// Every entry below the folder, hidden ones too, but the emptied draft.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_.Path())) {
            const std::string name = std::filesystem::relative(entry.path(), folder_.Path());
            if (name != "draft") names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    const test::TempDir folder_;
};

TEST_F(CommitJournalTest, WithoutTheFilesReplacementWhatCameGoesAndWhatItDisplacedComesBack) {
    {
        CommitJournal journal(File("film.zr"));
        EXPECT_EQ(CommitJournal::Of(File("film.zr")), &journal);
        BringMenus(journal);
        EXPECT_EQ(test::ReadTextFile(folder_ / "Menus/title.mpg"), "later title");
        // A draft of the file that is written but not put in place.
        FileUtilities::FileReplacement replacement(File("film.zr"));
        test::WriteFile(replacement.Draft().FullPath(), "later project");
    }
    EXPECT_EQ(CommitJournal::Of(File("film.zr")), nullptr);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Menus", "Menus/title.mpg", "film.zr"}));
    EXPECT_EQ(test::ReadTextFile(folder_ / "Menus/title.mpg"), "earlier title");
    EXPECT_EQ(test::ReadTextFile(folder_ / "film.zr"), "earlier project");
}

TEST_F(CommitJournalTest, WithItEverythingStaysAndTheJournalGoes) {
    EXPECT_TRUE(BringMenusAndCommit(13));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Menus", "Menus/chapters.mpg", "Menus/title.mpg",
                                                   "film.zr", "picture.bmp"}));
    EXPECT_EQ(test::ReadTextFile(folder_ / "Menus/title.mpg"), "later title");
    EXPECT_EQ(test::ReadTextFile(folder_ / "film.zr"), "later project");
}

TEST_F(CommitJournalTest, AFileReplacementThatFailsTakesBackWhatCame) {
    // The draft is shorter than it should be, as after a full disk.
    EXPECT_FALSE(BringMenusAndCommit(100));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Menus", "Menus/title.mpg", "film.zr"}));
    EXPECT_EQ(test::ReadTextFile(folder_ / "Menus/title.mpg"), "earlier title");
}

}  // namespace
