/*
 * Checks whole-file reads and writes, file replacement through drafts, folder creation,
 * support-file lookup and name numbering against a real temporary folder. Each test gets a fresh
 * folder and a path in it whose file does not exist until the test creates it. Failures are
 * provoked with real conditions, such as a file size limit, a read-only file or racing threads.
 * Afterwards the replacement tests look at the contents and the number of entries, since a
 * leftover draft would show up as one entry too many.
 */
#include "storage/files/file_utilities.h"

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "platform/clock.h"
#include "support/errors.h"
#include "support/file_size_limit.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace StorageErr;
using FileUtilities::FileReplacement;

class FileUtilitiesTest : public testing::Test {
protected:
    // Declared first because folder_ and file_ are initialised from it, and members are built in
    // declaration order.
    test::TempDir dir_;
    const FileSpec folder_{dir_.Path()};
    const FileSpec file_{dir_ / "project.zr"};
    test::CapturedDiagnostics diagnostics_;
};

TEST_F(FileUtilitiesTest, ReplacesAFileThroughItsLinkAndKeepsItsPermissions) {
    SetBinaryFileData(file_, test::RandomBytes(5000));
    fs::permissions(file_.FullPath(), fs::perms::owner_read | fs::perms::owner_write);
    const FileSpec link = folder_.Lookup("link");
    link.CreateAlias(file_);

    // Ten bytes replace 5000, so a tail left over from the longer file would fail the comparison.
    // The two entries counted below are the file and its link.
    SetBinaryFileData(link, test::RandomBytes(10));
    EXPECT_EQ(GetBinaryFileData(file_), test::RandomBytes(10));
    EXPECT_EQ(fs::status(file_.FullPath()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(link.IsAlias());
    EXPECT_EQ(folder_.EntryCount(), 2);
}

TEST_F(FileUtilitiesTest, FailedSaveKeepsTheOldFileAndLeavesNoDraft) {
    test::WriteFile(file_.FullPath(), "old");
    {
        // The limit lies below the 5000 bytes, so the save fails partway. Its scope ends before
        // the later steps write again.
        const test::FileSizeLimit limit(1000);
        EXPECT_THROW(SetBinaryFileData(file_, test::RandomBytes(5000)), QK_X);
    }
    {
        // Two replacements of one file are open together and must not share a draft. One is never
        // committed and the other's commit throws; leaving the block must remove both drafts.
        const FileReplacement abandoned(file_);
        FileReplacement cut_short(file_);
        EXPECT_NE(abandoned.Draft(), cut_short.Draft());
        EXPECT_QK_X(cut_short.Commit(1), kDiskWriteError);
    }
    EXPECT_QK_X(FileReplacement{folder_}, kNotAFile);
    EXPECT_QK_X(FileReplacement{FileSpec("/dev/null")}, kNotAFile);
    EXPECT_QK_X(FileReplacement{folder_.Lookup("missing/file")}, kFileNotFound);

    file_.SetAttributes(EntryAttribute::kReadOnly);
    EXPECT_QK_X(FileReplacement{file_}, kAccessDenied);
    EXPECT_EQ(test::ReadTextFile(file_.FullPath()), "old");
    EXPECT_EQ(folder_.EntryCount(), 1);
}

TEST_F(FileUtilitiesTest, RefusesToReadTwoGibibytesWhole) {
    file_.CreateFile();
    // 2^31 is 2,147,483,648, one more than a signed 32-bit count can hold. The shift is done in 64
    // bits to keep the value positive.
    file_.SetFileSize(std::int64_t{1} << 31);
    EXPECT_THROW(GetBinaryFileData(file_), std::range_error);
}

TEST_F(FileUtilitiesTest, CreatesFolderChains) {
    // The second round finds the chain already there, which must not count as an error. The
    // trailing slash is accepted too.
    for (int round = 0; round < 2; ++round) FileUtilities::CreateDirectoryHierarchy(dir_ / "a/b/c/");
    EXPECT_TRUE(fs::is_directory(dir_ / "a/b/c"));

    file_.CreateFile();
    EXPECT_QK_X(FileUtilities::CreateDirectoryHierarchy(file_.FullPath()), kNameExists);
    EXPECT_THROW(FileUtilities::CreateDirectoryHierarchy("relative/path"), QK_X);
}

// Runs that start together make the same folders at once; none of them fails for the others'.
TEST_F(FileUtilitiesTest, CreatesTheSameFolderChainFromManyThreadsAtOnce) {
    for (int round = 0; round < 200; ++round) {
        const std::string chain = dir_ / ("r" + std::to_string(round) + "/a/b");
        std::atomic<int> failures = 0;
        {
            // The vector's end joins the threads, so failures is final when it is read below the
            // block.
            std::vector<std::jthread> threads;
            for (int i = 0; i < 6; ++i)
                threads.emplace_back([&] {
                    // Caught inside the thread, because an exception that leaves a thread's
                    // function ends the whole process.
                    try {
                        FileUtilities::CreateDirectoryHierarchy(chain);
                    } catch (const QK_X&) {
                        ++failures;
                    }
                });
        }
        ASSERT_EQ(failures, 0) << chain;
        ASSERT_TRUE(fs::is_directory(chain));
    }
}

TEST_F(FileUtilitiesTest, LooksForSupportFilesBesideTheProgram) {
    // On Linux this link names the running executable, a file sure to exist beside the program. A
    // name that is not found still yields a path, in a subfolder, so callers must test for
    // existence separately.
    const fs::path program = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(FileUtilities::GetEmbeddedFile(program.filename()).FullPath(), program);
    EXPECT_EQ(FileUtilities::GetEmbeddedFile("absent").FullPath(), program.parent_path() / "Velmosys/absent");
    EXPECT_FALSE(FileUtilities::EmbeddedFileExists("absent"));
}

TEST_F(FileUtilitiesTest, NumbersNames) {
    // A suffix is counted up only if it is a positive number of manageable size. Zero, an empty
    // suffix and 99,999,999,999, which is too big for 32 bits, are treated as part of the name and
    // get a new _1.
    const std::pair<const char*, const char*> cases[] = {
        {"clip", "clip_1"}, {"clip_9", "clip_10"}, {"clip_0", "clip_0_1"},
        {"a_b", "a_b_1"},   {"a_", "a__1"},        {"a_99999999999", "a_99999999999_1"}};
    for (const auto& [name, next] : cases) EXPECT_EQ(IncrementNumberedName(name), next);

    // With time held still, the second call arrives at the same base name, finds it taken and
    // appends _1.
    const platform::ManualClock clock;
    const FileSpec first = MakeUniqueFileSpec(folder_, "tmp", "ses");
    EXPECT_THAT(first.LeafName(), testing::MatchesRegex("tmp-[0-9]+\\.ses"));
    first.CreateFile();
    EXPECT_EQ(MakeUniqueFileSpec(folder_, "tmp", "ses").LeafName(), first.BaseName() + "_1.ses");
}

TEST_F(FileUtilitiesTest, VersionedCopiesKeepTo31Bytes) {
    // The version suffix and the extension survive and the stem is cut: 24 + 4 + 3 = 31 bytes with
    // an extension, 28 + 3 = 31 without.
    const std::pair<std::string, std::string> cases[] = {
        {"clip.mpg", "clip.mpg.v3"},
        {std::string(40, 'a') + ".mpg", std::string(24, 'a') + ".mpg.v3"},
        {std::string(40, 'b'), std::string(28, 'b') + ".v3"}};
    for (const auto& [name, copy] : cases) {
        test::WriteFile(dir_ / name, name);
        MakeVersionedCopy(dir_ / name, 3);
        EXPECT_EQ(test::ReadTextFile(dir_ / copy), name);
    }
}

}  // namespace
