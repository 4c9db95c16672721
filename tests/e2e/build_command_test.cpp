#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>

#include <gmock/gmock.h>

#include "authoring/build_disc.h"
#include "core/errors/cancel_exception.h"
#include "core/util/scope_exit.h"
#include "e2e/command.h"
#include "feedback/dided_status.h"
#include "model/project/settings/vol_info_editor.h"
#include "support/authored_project.h"
#include "support/errors.h"
#include "support/file_size_limit.h"
#include "support/media.h"
#include "support/stopped_run.h"

namespace {

using namespace test;
using testing::HasSubstr;
using testing::StartsWith;

class BuildCommandTest : public CommandTest {
protected:
    void SetUp() override {
        MakeClip(folder_, "a.mpg");
        Succeed("add film.zr a.mpg");
    }

    void BuildEarlierOutput() {
        Succeed("build film.zr -o old.iso");
        Succeed("build film.zr -o old");
    }

    static constexpr const char* kOutputs[] = {"new.iso", "new", "old.iso", "old"};
};

TEST_F(BuildCommandTest, MakesItsOutputAndNothingElse) {
    // The jump between two titles leads through a generated menu, which needs a still.
    Succeed("add film.zr a.mpg");
    const std::string before = Snapshot();
    const std::string report = Succeed("build film.zr -o film.ISO");
    EXPECT_THAT(report,
                StartsWith(folder_ / "film.ISO: " +
                           std::to_string(std::filesystem::file_size(folder_ / "film.ISO")) + " bytes"));
    EXPECT_THAT(Succeed("build film.zr -o disc/"), StartsWith(folder_ / "disc: "));
    EXPECT_EQ(Shell("ls -A disc"), "AUDIO_TS\nVIDEO_TS\n");

    Shell("rm -r film.ISO disc");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(RunDeduva(folder_, "build film.zr").status, 2);
}

TEST_F(BuildCommandTest, ReplacesOnlyByForceAndOnlyTheDisc) {
    WriteFile(folder_ / "old/notes.txt", "mine");
    BuildEarlierOutput();
    WriteFile(folder_ / "old/VIDEO_TS/VTS_09_1.VOB", "stale");
    Succeed("add film.zr a.mpg");

    for (const std::string output : {"old.iso", "old"}) {
        ExpectFailure("build film.zr -o " + output, "--force");
        Succeed("build film.zr --force -o " + output);
        EXPECT_THAT(Shell("lsdvd " + output), HasSubstr("Title: 02"));
    }
    EXPECT_EQ(Shell("ls -A old"), "AUDIO_TS\nVIDEO_TS\nnotes.txt\n");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "old/VIDEO_TS/VTS_09_1.VOB"));
}

TEST_F(BuildCommandTest, BuildsAtOnceLeaveEachOtherAndAnUnlockedBuildAlone) {
    // The jump between two titles leads through a generated menu, whose still each build encodes for itself.
    Succeed("add film.zr a.mpg");
    // A build of an earlier version, which holds no lock on its folder, is at work in the same place.
    WriteFile(folder_ / "tmp/Dided-" + std::to_string(getuid()) + "/TempBuilds/build/Sources/Video/still.mpg",
              "its own");
    // One stopped clock for both, so that they stamp the same dates on their discs however long each takes.
    const std::string build =
        "env ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
        " FAKETIME_DONT_FAKE_MONOTONIC=1 TMPDIR=" +
        Quoted(folder_ / "tmp") + " faketime -f '2026-01-01 00:00:00' " + Quoted(BuildPath("bin/deduva")) +
        " build film.zr -o ";
    const ShellResult both = RunShell("cd " + Quoted(folder_.Path()) + " && { " + build + "one.iso & " +
                                      build + "two.iso; second=$?; wait $!; echo $? $second; }");
    EXPECT_THAT(both.out, testing::EndsWith("0 0\n"));
    EXPECT_EQ(both.err, "");
    EXPECT_EQ(Shell("cmp one.iso two.iso && echo same"), "same\n");
    EXPECT_THAT(Shell("lsdvd one.iso"), HasSubstr("Title: 02"));
    EXPECT_EQ(Shell("cat tmp/*/TempBuilds/build/Sources/Video/still.mpg; ls tmp/*/TempBuilds"),
              "its ownbuild\n");
}

/// The environment of a run in `folder` on a file system that cannot rename without replacing, as exFAT
/// through FUSE. The file that `LockWaitedIn` names appears once such a run waits for the folder's lock.
std::string WithoutNoReplace(const TempDir& folder) {
    return "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 LD_PRELOAD=" +
           Quoted(BuildPath("lib/libstop_before.so")) +
           " NO_RENAME_NOREPLACE=1 LOCK_WAITED_IN=" + Quoted(folder.Path());
}

std::string LockWaitedIn(const TempDir& folder) { return folder.Path() + ".waited"; }

// Of two builds to one new output, the one that puts its output in place first keeps it, and the other fails
// as if that had been there from the start: one is stopped just before it puts its output in place, or, on a
// file system that cannot rename without replacing, just after it has looked for a namesake.
TEST_F(BuildCommandTest, OfTwoBuildsToOneNewOutputTheLaterOneFailsAndLeavesTheFirst) {
    Succeed("add other.zr a.mpg");
    Succeed("add other.zr a.mpg");
    CopyOfMedia(folder_, "vcd.mpg",
                "-f lavfi -i testsrc=size=352x288:rate=25:d=2 -f lavfi -i sine=sample_rate=44100:d=2 "
                "-aspect 4:3 -target pal-vcd");
    CopyOfMedia(folder_, "svcd.mpg",
                "-f lavfi -i testsrc=size=480x576:rate=25:d=2 -f lavfi -i sine=sample_rate=44100:d=2 "
                "-aspect 4:3 -target pal-svcd");
    for (const char* type : {"vcd", "svcd"}) {
        const std::string media = std::string(type) + ".mpg";
        Succeed(std::string("add --type ") + type + " " + type + "_film.zr " + media);
        Succeed(std::string("add --type ") + type + " " + type + "_other.zr " + media);
        Succeed(std::string("add ") + type + "_other.zr " + media);
    }
    const std::string waited = LockWaitedIn(folder_);
    const ScopeExit remove_mark([&] { std::filesystem::remove(waited); });
    const std::string without_no_replace = WithoutNoReplace(folder_);
    struct Race {
        const char* kind;  ///< The projects' names begin with it.
        const char* output;
        const char* stop;
        bool without_no_replace = false;
    };
    const Race races[] = {
        {"", "new.iso", "rename 1"},
        {"", "new", "rename 3"},
        // After the compiled menu's renamings and that of the note of the commit, the BIN's.
        {"vcd_", "vcd.cue", "rename 4"},
        {"svcd_", "svcd.cue", "rename 4"},
        // The first renaming is the one that cannot be done; the stopped build has looked, and is first.
        {"", "fuse.iso", "rename 2", true},
    };
    for (const Race& race : races) {
        SCOPED_TRACE(race.output);
        const std::string output = race.output;
        const std::string environment = race.without_no_replace ? without_no_replace : "";
        std::future<ShellResult> other;
        const StoppedRun run = RunStoppedBefore(
            folder_, race.stop, "build " + std::string(race.kind) + "film.zr -o " + output,
            [&] {
                other = std::async(std::launch::async, [&] {
                    return RunDeduva(folder_, "build " + std::string(race.kind) + "other.zr -o " + output,
                                     environment.empty() ? "" : "env " + environment);
                });
                // Until the other is done; or, where the stopped one holds the lock of the folder, until the
                // other waits for it: the stopped one renames first either way.
                if (!race.without_no_replace) return other.wait();
                for (int poll = 0; poll < 6000; ++poll) {
                    if (other.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready) break;
                    if (std::filesystem::exists(waited)) break;
                }
            },
            environment);
        ASSERT_TRUE(run.stopped) << run.err;
        const ShellResult later = other.get();
        const int stopped_exit = WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
        const bool stopped_first = race.without_no_replace;
        EXPECT_EQ(stopped_exit, stopped_first ? 0 : 1) << run.err;
        EXPECT_EQ(later.status, stopped_first ? 1 : 0) << later.err;
        const std::string refusal = stopped_first ? later.err : run.err;
        EXPECT_THAT(refusal, HasSubstr("/" + output + ": It exists already")) << refusal;
        // The first's disc, whole: of one title or of two.
        const std::string titles = stopped_first ? "1\n" : "2\n";
        if (output.ends_with(".cue")) {
            const std::string bin = output.substr(0, output.size() - 3) + "bin";
            EXPECT_EQ(Shell("grep -c 'TRACK 0[2-9]' " + output), titles);
            EXPECT_EQ(std::filesystem::file_size(folder_ / bin) % 2352, 0u);
        } else {
            EXPECT_EQ(Shell("lsdvd " + output + " | grep -c '^Title:'"), titles);
        }
        ExpectFailure("build " + std::string(race.kind) + "film.zr -o " + output, "--force");
    }
    EXPECT_EQ(
        Shell("ls -A | grep -v -e _ -e '[.]mpg$'"),
        "Cache\nSources\nfilm.zr\nfuse.iso\nnew\nnew.iso\nother.zr\nsvcd.bin\nsvcd.cue\nvcd.bin\nvcd.cue\n");
}

// There a build that waits to rename its output into a folder, while another looks for a namesake of its own
// there and renames, ends on Ctrl-C or a request to terminate as at any other moment, and leaves the other's
// output alone.
TEST_F(BuildCommandTest, ABuildWaitingForAnothersRenamingEndsOnAnInterrupt) {
    const std::string waited = LockWaitedIn(folder_);
    const ScopeExit remove_mark([&] { std::filesystem::remove(waited); });
    const std::string environment = WithoutNoReplace(folder_);
    for (const int signal : {SIGINT, SIGTERM}) {
        std::filesystem::remove(waited);
        SCOPED_TRACE(signal);
        const std::string before = Snapshot();
        std::future<ShellResult> waiter;
        const StoppedRun run = RunStoppedBefore(
            folder_, "rename 2", "build film.zr -o fuse.iso",
            [&] {
                waiter = std::async(std::launch::async, [&] {
                    return RunShell("cd " + Quoted(folder_.Path()) + " && { (exec env " + environment + " " +
                                    Quoted(BuildPath("bin/deduva")) +
                                    " build film.zr -o fuse.iso) & echo $! > waiter; wait $!; }");
                });
                for (int poll = 0; poll < 6000 && !std::filesystem::exists(waited); ++poll) {
                    if (waiter.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready) break;
                }
                ASSERT_TRUE(std::filesystem::exists(waited));
                const pid_t waiting = std::stoi(ReadTextFile(folder_ / "waiter"));
                kill(waiting, signal);
                // A wait that the signal does not end would last as long as the stopped build.
                if (waiter.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
                    ADD_FAILURE() << "The waiting build did not end";
                    kill(waiting, SIGKILL);
                }
            },
            environment);
        ASSERT_TRUE(run.stopped) << run.err;
        const ShellResult interrupted = waiter.get();
        EXPECT_EQ(interrupted.status, 128 + signal) << interrupted.err;
        EXPECT_EQ(interrupted.err, "deduva: Cancelled\n");
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
        EXPECT_THAT(Shell("lsdvd fuse.iso"), HasSubstr("Title: 01"));
        Shell("rm fuse.iso waiter");
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(BuildCommandTest, RefusesWhatWouldLoseSomething) {
    Succeed("build film.zr -o old");
    Succeed("add again.zr old/VIDEO_TS/VTS_01_1.VOB");
    Shell("cp film.zr project.iso && mkdir folder.iso && ln -s nowhere dangling.iso");
    Shell("ln -s a.mpg media.iso && ln -s a.mpg_ses/a.mpg.ses session.iso");
    // A picture is coded again as it is added: the project plays the coded copy and names the picture.
    CopyOfMedia(folder_, "still.png", "-f lavfi -i color=s=64x48 -frames:v 1");
    Succeed("add still.zr still.png");
    Shell("ln -s still.png added.iso");

    ExpectFailure("build again.zr --force -o old", "The project is made from this");
    for (const std::string output : {"project.iso", "media.iso", "session.iso"})
        ExpectFailure("build project.iso --force -o " + output, "The project is made from this");
    ExpectFailure("build still.zr --force -o added.iso",
                  folder_ / "added.iso: The project is made from this, so the disc cannot replace it");
    ExpectFailure("build film.zr -o dangling.iso", "--force");
    ExpectFailure("build film.zr --force -o a.mpg", "a.mpg: Not a folder");
    ExpectFailure("build film.zr --force -o folder.iso", "folder.iso: ");
    ExpectFailure("build film.zr -o nowhere/film.iso", "Its folder does not exist");
    ExpectFailure("build none.zr -o new", "none.zr: File not found");
}

TEST_F(BuildCommandTest, AFailureLeavesEverythingAsItWas) {
    BuildEarlierOutput();
    const auto expect_failures = [&](const std::string& text) {
        for (const std::string output : kOutputs)
            ExpectFailure("build film.zr --force -o " + output, text.empty() ? output + ": " : text);
    };
    {
        const FileSizeLimit full_disk(100'000);
        expect_failures("");
    }
    std::filesystem::resize_file(folder_ / "a.mpg", 100'000);
    expect_failures("a.mpg");
    std::filesystem::remove(folder_ / "a.mpg");
    expect_failures("a.mpg");
}

/// Cancels when it is asked for the given time.
class Countdown : public DidedStatus {
public:
    explicit Countdown(int questions) : questions_(questions) {}

    void ThrowIfCancelling() override {
        if (--questions_ <= 0) throw CancelException();
    }
    int Left() const { return questions_; }

private:
    std::atomic<int> questions_;
};

// An image that passes what the project's medium holds builds, with a warning; that it builds at all is
// what the warning is for, so it is asked of the image's size here and not of an image of gigabytes.
TEST_F(BuildCommandTest, WarnsOfAnImageThatTheDiscOfTheProjectCannotHold) {
    const authoring::Project project(FileSpec(folder_ / "film.zr"), authoring::Project::IfMissing::Fail);
    const VolInfoEditor volume = project.Root().GetVolInfo();
    struct Row {
        DDPMasterDefs::eDiscDiameter diameter;
        DDPMasterDefs::eDiscLayerCount layers;
        std::uint64_t sectors;  ///< That the disc holds.
        const char* medium;
    };
    for (const Row& row : {Row{DDPMasterDefs::eDiscDiameter::TwelveCm, DDPMasterDefs::eDiscLayerCount::Single,
                               2'294'921, "a single-layer DVD"},
                           Row{DDPMasterDefs::eDiscDiameter::TwelveCm, DDPMasterDefs::eDiscLayerCount::Dual,
                               4'169'920, "a dual-layer DVD"},
                           Row{DDPMasterDefs::eDiscDiameter::EightCm, DDPMasterDefs::eDiscLayerCount::Single,
                               712'890, "a single-layer 8 cm DVD"}}) {
        volume.SetDiscDiameter(row.diameter);
        volume.SetDiscLayerCount(row.layers);
        EXPECT_EQ(authoring::OverCapacityWarning(project.Root(), row.sectors * 2048), "") << row.medium;
        EXPECT_THAT(authoring::OverCapacityWarning(project.Root(), row.sectors * 2048 + 1),
                    HasSubstr(std::to_string(row.sectors) + " of " + row.medium));
    }
    EXPECT_EQ(Succeed("build film.zr -o film.iso").find("Warning"), std::string::npos);
}

TEST_F(BuildCommandTest, ACancelAtAnyStageLeavesEverythingAsItWas) {
    BuildEarlierOutput();
    const CapturedDiagnostics quiet;
    const authoring::Project project(FileSpec(folder_ / "film.zr"), authoring::Project::IfMissing::Fail);
    for (const std::string output : kOutputs) {
        const std::string before = Snapshot();
        for (int questions = 1;; questions += 1 + questions / 4) {
            Countdown status(questions);
            try {
                authoring::BuildDisc(project.Root(), FileSpec(folder_ / output),
                                     authoring::IfOutputExists::Replace, status);
            } catch (const CancelException&) {
                ASSERT_EQ(Snapshot(), before) << output << " at " << questions;
                continue;
            }
            EXPECT_GT(status.Left(), 0) << "A cancel was passed over";
            break;
        }
    }
}

}  // namespace

namespace {

TEST_F(BuildCommandTest, ADiscWithItsProjectIsBuiltAgainFromItsOwnFiles) {
    const std::string before = Shell("md5sum film.zr");
    Succeed("build film.zr -o a.iso --archive");
    EXPECT_EQ(Shell("md5sum film.zr"), before);

    Shell("7z x -tudf -oM a.iso && chmod -R a-w M && mkdir away && mv a.mpg a.mpg_ses away/");
    EXPECT_THAT(Shell("cat M/Brisol/ClickMe.htm"), HasSubstr("with deduva"));
    Succeed("build M/Brisol/film.dvd -o b.iso");
    Shell("7z x -tudf -oN b.iso && diff -r M/VIDEO_TS N/VIDEO_TS && chmod -R u+w M N");
    EXPECT_EQ(Shell("lsdvd a.iso 2>/dev/null"), Shell("lsdvd b.iso 2>/dev/null"));
}

// A still without sound waits until the viewer goes on, which the copy of the project, made from the disc's
// own video, cannot keep: the build says so of the title and its picture. With sound, the still is archived.
TEST_F(BuildCommandTest, AStillThatWaitsForTheViewerIsRefusedFromTheArchiveByItsTitleAndPicture) {
    CopyOfMedia(folder_, "still.png", "-f lavfi -i testsrc2=size=720x576 -frames:v 1");
    MakeTone(folder_, "tone.ac3");
    Succeed("add still.zr still.png");
    ExpectFailure("build still.zr -o still.iso --archive",
                  "/still.zr: Title \"Movie 1\" of " + (folder_ / "still.png") +
                      " cannot be archived: it ends on a still that waits until the viewer goes on");
    Succeed("add sound.zr still.png tone.ac3");
    Succeed("build sound.zr -o sound.iso --archive");
}

}  // namespace
