/*
 * Checks how a file reference stores a path relative to its project and finds the file again after
 * a move, a rename of folders or a loss. Resolving tries the stored paths and nearby folders first
 * and then asks the user through the chooser handler. The fixture replaces that handler with one
 * that records the titles of the prompts and answers from user_, so tests can tell a silent search
 * from a question.
 */
#include "model/project/filerefs/file_ref.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "core/errors/general_messages.h"
#include "core/errors/storage_status.h"
#include "feedback/file_chooser.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/trees.h"

namespace {

class FileRefTest : public testing::Test {
protected:
    FileRefTest() { Create("old/proj/x.zr"); }
    // The handler installed below captures this, so it must be replaced before the fixture is
    // gone.
    ~FileRefTest() override { SetChooserHandler(previous_chooser_); }

    FileSpec At(const std::string& path) const { return FileSpec(folder_ / path); }
    FileSpec Project() const { return At("old/proj/x.zr"); }

    FileSpec Create(const std::string& path) const {
        test::WriteFile(folder_ / path, "");
        return At(path);
    }

    const test::CapturedDiagnostics silence_;
    const test::TempDir folder_;
    AVTree tree_;
    const FileRef reference_{&tree_};
    // The same reference seen through its base class, which shows the text as stored, with percent
    // escapes; reference_ gives the real path.
    const FileReference::FileReferenceEditorBase& stored_ = reference_;

    std::vector<std::string> prompts_;
    std::function<std::vector<std::string>()> user_;
    // Declared last because the handler uses prompts_ and user_, which have to exist by then. An
    // empty answer stands for a user who chose nothing.
    const ChooserHandler previous_chooser_ = SetChooserHandler([this](const ChooserRequest& request) {
        prompts_.push_back(request.title);
        return user_ ? user_() : std::vector<std::string>();
    });
};

TEST_F(FileRefTest, StoresPathsInThePortableForm) {
    // Makes old/media a real folder, so that its stored path gets a trailing slash.
    Create("old/media/file");
    // A backslash within a name and a percent sign are escaped, while the byte FF, which is not
    // valid UTF-8, passes through unchanged. /card stays absolute, and a path that is not absolute
    // leaves the reference empty.
    const std::pair<std::string, std::string> cases[] = {
        {folder_ / "old/a.mpg", "../a.mpg"},  {folder_ / "old/media", "../media/"},
        {folder_ / "old/proj", "./"},         {folder_ / "old/proj/a\\日本\xFF.mpg", "a%5C日本\xFF.mpg"},
        {"/card/50%.mpg", "/card/50%25.mpg"}, {"not absolute", ""},
    };
    for (const auto& [path, stored] : cases) {
        reference_.SetFile(FileSpec(path), Project());
        EXPECT_EQ(stored_.GetPath(), stored);
        EXPECT_EQ(FileSpec(reference_.GetFullPathName()), FileSpec(path));
        EXPECT_EQ(reference_.Empty(), stored.empty());
    }
}

TEST_F(FileRefTest, FollowsAMovedProjectAndSearchesAgainAfterAFailure) {
    reference_.SetFile(Create("old/media/50% a.mpg"), Project());
    EXPECT_EQ(stored_.GetPath(), "../media/50%25 a.mpg");

    // Project and media move together, so the relative path still leads to the file from the new
    // base although the full path is out of date. Resolving then updates the full path.
    std::filesystem::rename(folder_ / "old", folder_ / "new");
    const FileSpec moved = At("new/media/50% a.mpg");
    EXPECT_EQ(reference_.Resolve(At("new/proj/x.zr")), moved);
    EXPECT_EQ(stored_.GetFullPathName(), folder_ / "new/media/50%25 a.mpg");
    EXPECT_TRUE(prompts_.empty());

    moved.Delete();
    EXPECT_FALSE(reference_.Exists());
    // Asked twice to show that a failure is not final: once the file is back, the next call finds
    // it.
    EXPECT_QK_X(reference_.Resolve(), StorageErr::kFileNotFound);
    EXPECT_QK_X(reference_.Resolve(), StorageErr::kFileNotFound);
    moved.CreateFile();
    EXPECT_EQ(reference_.Resolve(), moved);
}

// All six files exist at first, and each round deletes the winner so that the next best has to
// win.
TEST_F(FileRefTest, TakesTheNearestCandidateAndRecordsIt) {
    const std::pair<std::string, std::string> in_order_of_preference[] = {
        {"old/media/clip.mpg", "../media/clip.mpg"}, {"old/proj/media/clip.mpg", "media/clip.mpg"},
        {"old/proj/clip.mpg", "clip.mpg"},           {"former/clip.mpg", "../../former/clip.mpg"},
        {"media/clip.mpg", "../../media/clip.mpg"},  {"old/clip.mpg", "../clip.mpg"},
    };
    for (const auto& [path, relative] : in_order_of_preference) Create(path);
    for (const auto& [path, relative] : in_order_of_preference) {
        // Resolving records what it found, so both paths are set anew in each round. They differ
        // on purpose: the relative path gives the first candidate and the full path the fourth.
        reference_.SetFile(At("old/media/clip.mpg"), Project());
        reference_.SetFullPathName(At("former/clip.mpg"));
        EXPECT_EQ(reference_.Resolve().FullPath(), folder_ / path);
        EXPECT_EQ(reference_.GetPath(), relative);
        At(path).Delete();
    }
}

TEST_F(FileRefTest, ResolvingWithoutABaseKeepsTheRelativePath) {
    const FileSpec clip = Create("old/clip.mpg");
    reference_.SetFile(clip, Project());
    // A second reference to the same tree has no base. It can find the file by its full path but
    // has nothing to compute a relative one from, so the old one stays.
    const FileRef anew(&tree_);
    EXPECT_FALSE(anew.GetBase().Valid());
    EXPECT_EQ(anew.Resolve(), clip);
    EXPECT_EQ(anew.GetPath(), "../clip.mpg");
}

TEST_F(FileRefTest, AFileThatTheUserLocatesLeadsToItsNeighbours) {
    const FileSpec first = Create("found/first.mpg");
    const FileSpec second = Create("found/second.mpg");
    reference_.SetFile("D:/video/first.mpg", Project());
    // kUnattended keeps the user out of it; this call leaves no entry in prompts_.
    EXPECT_FALSE(reference_.Exists(FileRef::kUnattended));
    // Accept takes a file of the same name, or a folder, here one that holds such a file. Another
    // name is refused.
    EXPECT_TRUE(reference_.Accept(first) && reference_.Accept(At("found")));
    EXPECT_FALSE(reference_.Accept(second));

    user_ = [&] {
        EXPECT_FALSE(reference_.Resolve().Valid()) << "no second search while the dialog is open";
        return std::vector{first.FullPath()};
    };
    EXPECT_EQ(reference_.Resolve(), first);
    EXPECT_EQ(reference_.GetPath(), "../../found/first.mpg");

    user_ = nullptr;
    reference_.SetFile(At("old/gone/second.mpg"), Project());
    // The file is in "found" and not in "gone", so matching the folder name rules it out. Without
    // that option the folder of the file located before is searched and the file turns up.
    EXPECT_FALSE(reference_.Exists(FileRef::gDefaultResolveOptions | FileRef::kMatchFolderName));
    EXPECT_EQ(reference_.Resolve(), second);

    reference_.SetFile(folder_ / "old/gone/", Project());
    EXPECT_FALSE(reference_.Exists());
    // Exists asks the user too unless it is told not to: the last two prompts come from Exists,
    // not from Resolve.
    EXPECT_EQ(prompts_, (std::vector<std::string>{"Locate File: first.mpg", "Locate File: gone/second.mpg",
                                                  "Locate Folder: "}));
}

// Both old forms still yield the file name, from a path with colons or with backslashes, but
// resolving them is an error of its own kind, distinct from a missing file.
TEST_F(FileRefTest, OldVersionsAreReadButNotResolved) {
    EXPECT_TRUE(reference_.Empty());
    EXPECT_QK_X(reference_.Resolve(), StorageErr::kFileNotFound);

    for (const char* text : {R"({ MacPath = "HD:video:clip.mpg"; })",
                             R"({ version = 1; FullPathName = "C:\\video\\clip.mpg"; })"}) {
        AVTree tree = test::ParseTree(text);
        const FileRef old(&tree);
        EXPECT_EQ(old.GetFileName(), "clip.mpg");
        EXPECT_QK_X(old.Resolve(), msg::kInternalSoftwareError);
        EXPECT_FALSE(old.Exists());
    }
}

}  // namespace
