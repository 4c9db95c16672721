/*
 * Exercises FileSpec on a real temporary folder: how paths are taken apart, how entries are
 * created, moved, listed and deleted, and what links do to walks through a tree. A spec holds a
 * path and can name something that does not exist, so path operations work on text while questions
 * such as Exists go to the disk each time. Failures are expected as particular status values.
 * Where possible the results are compared with the standard library or with df.
 */
#include "storage/files/file_spec.h"

#include <filesystem>

#include <gmock/gmock.h>

#include "core/errors/file_error.h"
#include "core/util/path_strings.h"
#include "core/util/unicode.h"
#include "storage/files/file_utilities.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/shell.h"

namespace {

using namespace StorageErr;
using std::filesystem::create_symlink;
using testing::ElementsAre;

class FileSpecTest : public testing::Test {
protected:
    FileSpec Spec(const std::string& name) const { return FileSpec(dir_ / name); }
    // Writes the file on disk and returns its spec, so it can stand directly as an argument that
    // has to exist already.
    FileSpec Write(const std::string& name, std::string_view text = "x") const {
        test::WriteFile(dir_ / name, text);
        return Spec(name);
    }

    test::TempDir dir_;
    test::CapturedDiagnostics diagnostics_;
};

TEST_F(FileSpecTest, OnlyAnAbsolutePathIsValid) {
    for (const char* text : {"", "x", "../x", "D:/x", "D:"}) {
        const FileSpec spec(text);
        EXPECT_FALSE(spec.Valid()) << text;
        EXPECT_FALSE(spec.Exists());
        // On an invalid spec these accessors give empty strings and report nothing; FileSize below
        // throws instead.
        EXPECT_EQ(spec.FullPath() + spec.LeafName() + spec.CachedPath() + spec.GetVolumeName(), "");
    }
    EXPECT_EQ(diagnostics_.Text(), "");
    EXPECT_QK_X(FileSpec().FileSize(), kOutOfMemory);
    // The explicit length keeps the zero byte inside the name; a plain literal would end at it.
    // The 300 letters below exceed the 255 bytes that Linux file systems commonly allow for a
    // name.
    EXPECT_QK_X(Spec(std::string("a\0b", 3)), kParameterError);
    EXPECT_QK_X(Spec(std::string(300, 'a')), kNameTooLong);
}

TEST_F(FileSpecTest, TakesItsPathApart) {
    // Neither m nor sub exists, so double slashes and parent steps are resolved in the text alone.
    const FileSpec spec(dir_ / "m//sub/../clip.v1.mpg");
    EXPECT_EQ(spec.FullPath(), dir_ / "m/clip.v1.mpg");
    EXPECT_EQ(spec.RootPath(), dir_ / "m/");
    EXPECT_EQ(spec.BaseName() + "|" + spec.Extension(), "clip.v1|mpg");
    EXPECT_EQ(spec.MakeSessionFileSpec(), Spec("m/clip.v1.ses"));
    EXPECT_EQ(spec.MakeSessionFolderSpec(), Spec("m/clip.v1_ses/"));
    // The leading slash does not restart at the root. From m the path goes into a, back up twice
    // and arrives beside m.
    EXPECT_EQ(spec.Parent().Lookup("/a/../../b"), Spec("b"));
    EXPECT_EQ(spec.CompareLocation(Spec("m/other")), FileSpec::Nearness::SameFolder);
    EXPECT_EQ(spec.CompareLocation(Spec("other")), FileSpec::Nearness::SameVolume);
    // /proc is a mount of its own, hence another volume. The last check below shows that this does
    // not make it a root.
    EXPECT_EQ(spec.CompareLocation(FileSpec("/proc/version")), FileSpec::Nearness::Unrelated);
    EXPECT_TRUE(FileSpec("/proc").Parent().IsRoot());
    EXPECT_FALSE(FileSpec("/proc").IsRoot());
}

TEST_F(FileSpecTest, OddNamesSurviveStoringAndMovingTheFolders) {
    // Each name tempts one conversion to change it: percent signs that look like escapes, a
    // backslash, a byte that is not valid UTF-8, and dots that resemble a parent step.
    for (const std::string name : {"50%.mpg", "%25", "a\\b.mpg", "映画.mpg", "latin\xE9", "dots.."}) {
        const FileSpec media = Write("old/media/" + name, name);
        EXPECT_EQ(unicode::ConvertWideToByte(media.FullPathw()), media.FullPath());
        // The stored path is relative to proj and leads up and over to media. It stays right when
        // both are moved together, and proj itself never has to exist.
        const std::string stored =
            PathToURLPath(MakeRelativePath(media.FullPath(), dir_ / "old/proj", false));

        Spec("old").Move(Spec("new"));
        const FileSpec found = Spec("new/proj").Lookup(URLPathToPath(stored));
        EXPECT_EQ(found.LeafName(), name);
        EXPECT_EQ(test::ReadTextFile(found.FullPath()), name);
        // Move does not replace an existing folder, so the next round needs this one gone.
        Spec("new").DeleteFolderAndContents();
    }
}

TEST_F(FileSpecTest, ExistsIsAskedAnewEveryTime) {
    FileSpec spec = Spec("a/b/file");
    EXPECT_TRUE(spec.Valid());
    EXPECT_FALSE(spec.Exists());
    // The parent folders are missing, and CreateFile does not make them.
    EXPECT_QK_X(spec.CreateFile(), kFileNotFound);

    spec.CreateParentDirectories();
    spec.CreateFile();
    EXPECT_TRUE(spec.Exists());
    EXPECT_FALSE(spec.IsWriteLocked());
    EXPECT_QK_X(spec.CreateFile(), kNameExists);
    EXPECT_QK_X(spec.Parent().Delete(), kDirectoryNotEmpty);

    // Removed without the spec's knowledge, so a remembered answer would now be wrong. Deleting a
    // file that is already gone is no error.
    std::filesystem::remove(dir_ / "a/b/file");
    EXPECT_FALSE(spec.Exists());
    EXPECT_FALSE(spec.IsAvailable());
    spec.Delete();
}

TEST_F(FileSpecTest, MoveReplacesNothingAndFollowsTheFile) {
    FileSpec spec = Write("a", "first");
    const FileSpec old_place = spec;
    try {
        spec.Move(Write("taken", "second"));
        FAIL();
    } catch (const FileError& error) {
        EXPECT_EQ(error.GetValue(), kNameExists);
        // The error names the destination that was in the way, not the file being moved.
        EXPECT_EQ(error.GetPath(), dir_ / "taken");
    }
    EXPECT_QK_X(spec.Move(Spec("missing/a")), kFileNotFound);
    EXPECT_QK_X(spec.Move(FileSpec()), kParameterError);

    spec.Move(Spec("b"));
    // Move changes the spec it is called on, while the copy taken earlier keeps the old path.
    EXPECT_EQ(spec.CachedPath(), dir_ / "b");
    EXPECT_EQ(test::ReadTextFile(spec.FullPath()), "first");
    EXPECT_EQ(test::ReadTextFile(dir_ / "taken"), "second");
    EXPECT_FALSE(old_place.Exists());
}

TEST_F(FileSpecTest, ListsInAFixedOrderAndKeepsAnOpenListing) {
    for (const char* name : {"b", "a", "C", "A", "_"}) Write(name);
    const FileSpec folder(dir_.Path());
    const auto names = [&](int first, int count) {
        std::string text;
        for (const FileSpec& child : folder.GetChildren(first, count)) text += child.LeafName();
        return text;
    };
    // Case is ignored first and then decides between equal letters, A before a. The underscore
    // comes before the letters, as it does when they are compared in lower case.
    EXPECT_EQ(names(0, 64), "_AabC");
    {
        // While the guard lives, the listing stays as it was first read: _AabC still has b and C
        // at places 3 and 4 after A is deleted. Without it the folder is read again as _abC, and
        // place 3 is C.
        const FileSpecFlagGuard guard(folder);
        EXPECT_EQ(names(0, 3), "_Aa");
        Spec("A").Delete();
        EXPECT_EQ(names(3, 3), "bC");
    }
    EXPECT_EQ(names(3, 3), "C");
    EXPECT_EQ(names(9, 3), "");
    EXPECT_QK_X(Spec("a").GetChildren(), kNotADirectory);
    EXPECT_QK_X(Spec("missing").GetChildren(), kFileNotFound);

    FileUtilities::FolderIterator walk(folder);
    // Each child is deleted while the walk goes on. Counting places in the shrinking folder would
    // skip entries, and some would remain.
    for (auto child = walk.GetFirstEntry(); child; child = walk.GetNextEntry()) child->Delete();
    EXPECT_EQ(folder.EntryCount(), 0);
}

TEST_F(FileSpecTest, WalkersEndOnLinksThatLeadBack) {
    // The sizes 1, 2 and 4 make each sum show which files were counted: 7 is all three, once each,
    // and 4 is the top folder's own file alone.
    Write("top/a/deep/wanted", "1");
    Write("top/z/wanted", "22");
    Write("top/own", "4444");
    create_symlink(dir_ / "top", dir_ / "top/a/back");
    create_symlink(dir_ / "nowhere", dir_ / "top/dangling");

    const FileSpec top = Spec("top");
    EXPECT_EQ(top.GetDirectorySize(true), 7);
    EXPECT_EQ(top.GetDirectorySize(false), 4);
    // The search goes down into a before it looks at z, so it finds the deeper file first.
    EXPECT_EQ(top.FindInTree("wanted"), Spec("top/a/deep/wanted"));
    EXPECT_FALSE(top.FindInTree("absent").Valid());
    Spec("copy").Copy(top);
    EXPECT_EQ(Spec("copy").GetDirectorySize(true), 7);
}

TEST_F(FileSpecTest, DeletingAFolderSparesWhatItsLinksLeadTo) {
    const FileSpec kept = Write("media/kept");
    Write("project/sub/file");
    for (const char* link : {"project/link", "link"}) Spec(link).CreateAlias(Spec("media"));
    create_symlink(dir_ / "nowhere", dir_ / "project/dangling");
    EXPECT_TRUE(Spec("link").ResolveAlias().IsSameFileAs(Spec("media")));

    Spec("project").DeleteFolderAndContents();
    // With a trailing slash the system would follow the link to the folder. Only the link itself
    // may go, and media must keep its contents.
    Spec("link/").DeleteFolderAndContents();
    EXPECT_THAT(FileSpec(dir_.Path()).GetChildren(), ElementsAre(Spec("media")));
    EXPECT_TRUE(kept.Exists());
}

TEST_F(FileSpecTest, SetsDatesAndAttributes) {
    const FileSpec file = Write("file");
    // A negative date lies before the zero point of the time scale and must come back unchanged.
    file.SetModifiedDate(-5);
    file.SetBackupDate(1000);
    EXPECT_EQ(file.ModifiedDate(), -5);
    EXPECT_EQ(file.BackupDate(), 1000);

    // The hidden flag is accepted but not kept: reading back gives read-only alone. The
    // unsupported value that follows is refused and leaves the attributes as they were.
    file.SetAttributes(EntryAttribute::kReadOnly | EntryAttribute::kHidden);
    EXPECT_QK_X(file.SetAttributes(0x02), kNotImplemented);
    EXPECT_EQ(file.Attributes(), EntryAttribute::kReadOnly);
    EXPECT_EQ(file.GetTypeAndCreator().type, 0x3F3F3F3Fu);
    EXPECT_QK_X(file.Parent().FileSize(), kNotAFile);
}

TEST_F(FileSpecTest, VolumeAgreesWithDf) {
    const auto df = [&](const std::string& field) {
        return test::OutputOf("df -B1 --output=" + field + " " + test::Quoted(dir_.Path()) + " | tail -n 1");
    };
    // The path does not exist, so its volume has to be found through the nearest folder above it
    // that does.
    const FileSpec missing = Spec("not/yet/there");
    EXPECT_EQ(missing.GetVolumeName() + "\n", df("target"));

    // Other programs write to the volume meanwhile.
    constexpr double kDrift = 512 << 20;
    const std::int64_t free_bytes = FileUtilities::GetFreeBytesOnDisk(missing.GetVolumeName());
    // The tolerance is 512 MiB either way, since the two figures are read at different moments.
    EXPECT_NEAR(static_cast<double>(free_bytes), std::stod(df("avail")), kDrift);
}

}  // namespace
