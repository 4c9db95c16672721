// What a build or an add that is killed leaves: the earlier disc as it was, and a draft that the next run
// removes. output removes. Each build here is stopped just before one of its calls and killed there.

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "e2e/command.h"
#include "support/authored_project.h"
#include "support/media.h"
#include "support/stopped_run.h"

namespace {

using namespace test;

// The calls before which a build is killed: its first write, one in the middle of its writing, the first
// flush, and each renaming, which is how the new disc takes the place of the old one.
constexpr const char* kKillPoints[] = {"write 1",  "write 3",  "sync 1",   "rename 1", "rename 2",
                                       "rename 3", "rename 4", "rename 5", "rename 6", "rename 7",
                                       "rename 8", "rename 9", "rename 10"};

/// Runs that are stopped before a call and killed there, with their temporary folders in the test's folder.
class StoppedRunTest : public CommandTest {
protected:
    /// Runs `deduva arguments` up to the call, and sends it `signal` there. False when it ended before.
    bool StopBefore(const std::string& call, const std::string& arguments, int signal = SIGKILL) {
        const StoppedRun run = RunStoppedBefore(folder_, call, arguments, signal);
        if (!run.stopped) {
            EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << arguments;
            return false;
        }
        ended_ = run.status;
        return true;
    }

    // The temporary folders lie in the test's folder too.
    const TemporaryFilesIn temporary_{folder_};
    int ended_ = 0;  ///< How the last stopped run ended.
};

class KilledBuildTest : public StoppedRunTest, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        MakeClip(folder_, "a.mpg");
        MakeClip(folder_, "b.mpg", {.seconds = 4});
        // A Video CD's image is a pair of files, which are replaced together.
        const std::string type = IsCDImage() ? "--type vcd " : "";
        Succeed("add " + type + "old.zr a.mpg");
        Succeed("add " + type + "new.zr b.mpg");
    }

    std::string Output() const { return GetParam(); }
    bool IsCDImage() const { return Output() == "film.cue"; }
    /// The files or the folder that the output consists of.
    std::string Outputs() const { return IsCDImage() ? "film.bin film.cue" : Output(); }

    /// The checksum of every file of the output, or nothing when there is no output.
    std::string Disc() {
        return Shell("find " + Outputs() + " -type f -exec md5sum {} + 2>/dev/null | sort");
    }

    /// Drafts, anywhere, and temporary build folders.
    std::string Leftovers() { return Shell("find . -name '*draft*' -o -path './tmp/*/TempBuilds/*'"); }

    /// What a clean build of the new project puts into the output: names and sizes.
    std::string Expected() {
        Shell("mkdir reference");
        Succeed("build new.zr -o reference/" + Output());
        const std::string listing = Shell("cd reference && " + Listing());
        Shell("rm -r reference");
        return listing;
    }
    std::string Built() { return Shell(Listing()); }
    std::string Listing() const {
        return "find " + Outputs() + " -type f -printf '%s %p\\n' -o -printf '%p\\n' | sort";
    }
};

TEST_P(KilledBuildTest, AKilledFirstBuildLeavesNoOutputAndTheNextRemovesItsDraft) {
    const std::string expected = Expected();
    for (const char* point : kKillPoints) {
        SCOPED_TRACE(point);
        if (!StopBefore(point, "build new.zr -o " + Output())) break;
        EXPECT_TRUE(WIFSIGNALED(ended_) && WTERMSIG(ended_) == SIGKILL);
        // The two files of a CD image come in one after the other: a kill between them leaves the new BIN,
        // which the next build takes away before anything else.
        if (!IsCDImage() || Shell("find . -path '*.draft/committing'").empty()) {
            EXPECT_EQ(Disc(), "");
        }
        EXPECT_NE(Leftovers(), "");
    }
    // The last run was not stopped, and built the disc.
    EXPECT_EQ(Leftovers(), "");
    EXPECT_EQ(Built(), expected);
}

TEST_P(KilledBuildTest, AKilledBuildKeepsTheEarlierDiscAndTheNextRemovesItsDraft) {
    const std::string expected = Expected();
    Succeed("build old.zr -o " + Output());
    const std::string old = Disc();
    int kills = 0;
    for (const char* point : kKillPoints) {
        SCOPED_TRACE(point);
        if (!StopBefore(point, "build new.zr --force -o " + Output())) break;
        ++kills;
        // A folder is not replaced in one step: a kill among the moves of its entries leaves the old ones in
        // the draft, and the next build of the folder, even one that refuses to replace it, puts them back.
        if (Output() == "film.iso") {
            EXPECT_EQ(Disc(), old);
        }
        EXPECT_EQ(RunDeduva(folder_, "build new.zr -o " + Output()).status, 1);
        EXPECT_EQ(Disc(), old);
    }
    EXPECT_GE(kills, 4);
    Succeed("build new.zr --force -o " + Output());
    EXPECT_EQ(Leftovers(), "");
    EXPECT_EQ(Built(), expected);
}

TEST_P(KilledBuildTest, AnInterruptedBuildCleansUpAfterItself) {
    Succeed("build old.zr -o " + Output());
    const std::string old = Disc();
    ASSERT_TRUE(StopBefore("write 3", "build new.zr --force -o " + Output(), SIGINT));
    EXPECT_TRUE(WIFEXITED(ended_) && WEXITSTATUS(ended_) == 130);
    EXPECT_EQ(Disc(), old);
    EXPECT_EQ(Leftovers(), "");
}

INSTANTIATE_TEST_SUITE_P(ToAnImageAFolderAndACDImage, KilledBuildTest,
                         testing::Values("film.iso", "disc", "film.cue"), [](const auto& info) {
                             const std::string output = info.param;
                             return output == "disc" ? "Folder" : output == "film.iso" ? "Image" : "CDImage";
                         });

using KilledAddTest = StoppedRunTest;

TEST_F(KilledAddTest, AKilledTranscodeLeavesOnlyADraftThatTheNextRunRemoves) {
    CopyOfMedia(folder_, "wide.mpg",
                "-f lavfi -i testsrc=s=640x480:r=30000/1001:d=1 -c:v mpeg2video -aspect 2.21 -f dvd");
    // Indexed by another project first, so that every run makes the same calls.
    Shell("mkdir other p");
    Succeed("add other/film.zr wide.mpg");
    const std::string visible =
        "find p/Sources/Transcodes -mindepth 1 -maxdepth 1 ! -name '.*' 2>/dev/null; true";
    const std::string before = Shell("find p | sort");
    int kills = 0;
    // Its first write, the flushes and renamings of the encoded files up to the one that brings the result
    // folder into view, and the project's, which keeps it.
    for (const char* point : {"write 1", "sync 1", "rename 1", "rename 2", "rename 3", "rename 4"}) {
        SCOPED_TRACE(point);
        if (!StopBefore(point, "add p/film.zr wide.mpg")) break;
        ++kills;
        EXPECT_EQ(Shell("md5sum p/film.zr 2>/dev/null; true"), "");
        // The next run, which fails here, takes away what the killed one brought.
        EXPECT_EQ(RunDeduva(folder_, "add p/film.zr missing.mpg").status, 1);
        EXPECT_EQ(Shell("find p | sort"), before);
    }
    EXPECT_EQ(kills, 6);
    Succeed("add p/film.zr wide.mpg");
    EXPECT_EQ(Shell(visible), "p/Sources/Transcodes/wide_mpg\n");
    EXPECT_EQ(Shell("find . -name '*draft*'"), "");
}

TEST_F(KilledAddTest, AKilledMenuLeavesNothingThatTheNextRunDoesNotTakeAway) {
    MakeClip(folder_, "a.mpg", {.seconds = 4});
    Succeed("add film.zr a.mpg --chapters 1,2");
    const std::string project = Shell("md5sum film.zr");
    const std::string before = Shell("find . -path ./tmp -prune -o -print | sort");
    int kills = 0;
    // Its first write, its first flush, renamings while the compiled menus are put together, the one that
    // brings them into view, those of the pictures of the project's cache, and the project's own.
    for (const char* point :
         {"write 1", "sync 1", "sync 3", "rename 1", "rename 3", "rename 4", "rename 8", "rename 13"}) {
        SCOPED_TRACE(point);
        if (!StopBefore(point, "menu film.zr")) break;
        ++kills;
        EXPECT_EQ(Shell("md5sum film.zr"), project);
        // The next run that opens the project, which fails here, takes away what the killed one brought.
        EXPECT_EQ(RunDeduva(folder_, "menu film.zr missing.psd").status, 1);
        EXPECT_EQ(Shell("find . -path ./tmp -prune -o -print | sort"), before);
    }
    EXPECT_EQ(kills, 8);
    Succeed("menu film.zr");
    EXPECT_EQ(Shell("find . -name '*draft*'"), "");
    EXPECT_EQ(Shell("ls Sources/Menus | wc -l"), "6\n");
    Succeed("build film.zr -o film.iso");
}

}  // namespace
