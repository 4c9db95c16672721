// What the command leaves when the disk fills up, the process is killed, or its files change under it.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <random>

#include "core/util/string_printf.h"
#include "e2e/command.h"
#include "model/project/root/zr_editor.h"
#include "support/authored_project.h"
#include "support/media.h"
#include "support/own_file_system.h"

namespace {

using namespace test;
using testing::AnyOf;

// A recording that is taken apart into files of its own.
constexpr char kRecording[] =
    "-f lavfi -i testsrc=size=720x576:rate=25:d=2 -f lavfi -i sine=d=2 -c:v mpeg2video -c:a ac3 -f mpegts";

class FaultsTest : public CommandTest {
protected:
    void SetUp() override {
        MakeClip(folder_, "a.mpg");
        MakeClip(folder_, "b.mpg", {.seconds = 4});
    }

    /// 0 only when there is no project file.
    std::uint32_t CountTitles() {
        const FileSpec file(folder_ / "film.zr");
        if (!file.Exists()) return 0;
        const std::uint32_t titles =
            authoring::Project(file, authoring::Project::IfMissing::Fail).Root().GetTTCount();
        EXPECT_GT(titles, 0u);
        return titles;
    }

    /// Runs the command with every write refused from some offset on, up to the last byte of a file of
    /// `size`.
    void ExpectFailuresWithin(std::uintmax_t size, const std::string& arguments, const std::string& text) {
        // The message goes to a file too.
        constexpr std::uintmax_t kFirst = 300;
        constexpr std::uintmax_t kSteps = 5;
        for (std::uintmax_t step = 0; step <= kSteps; ++step) {
            const std::uintmax_t offset = kFirst + (size - 1 - kFirst) * step / kSteps;
            ExpectFailure(arguments, text, "prlimit --fsize=" + std::to_string(offset));
        }
    }

    std::uintmax_t SizeOf(const std::string& name) { return std::filesystem::file_size(folder_ / name); }
};

TEST_F(FaultsTest, AWriteThatFailsInAnAddChangesNothing) {
    Succeed("add film.zr b.mpg");
    const std::uintmax_t session_size = SizeOf("b.mpg_ses/b.mpg.ses");
    // With the session file in place, only the project is written.
    ExpectFailuresWithin(SizeOf("film.zr"), "add film.zr b.mpg", "/film.zr: File too large");
    Succeed("add anew.zr b.mpg");
    const std::uintmax_t new_size = SizeOf("anew.zr");
    Shell("rm anew.zr");
    ExpectFailuresWithin(new_size, "add anew.zr b.mpg", "/anew.zr: File too large");

    Shell("rm -r film.zr b.mpg_ses");
    Succeed("add film.zr a.mpg");
    // A limit on a file's size stands in for a full disk where no file system of its own can be had.
    ExpectFailuresWithin(session_size, "add film.zr b.mpg", "/b.mpg_ses/b.mpg.ses: File too large");
    CopyOfMedia(folder_, "rec.ts", kRecording);
    ExpectFailure("add film.zr rec.ts", "/Sources/Video/rec.mpg: File too large", "prlimit --fsize=20000");
    EXPECT_EQ(CountTitles(), 1u);
}

TEST_F(FaultsTest, AWriteThatFailsInABuildKeepsTheEarlierDisc) {
    Succeed("add film.zr b.mpg");
    Succeed("build film.zr -o film.iso");
    Succeed("build film.zr -o disc");
    ExpectFailuresWithin(SizeOf("film.iso"), "build film.zr --force -o film.iso", "/film.iso: ");
    ExpectFailuresWithin(SizeOf("disc/VIDEO_TS/VTS_01_1.VOB"), "build film.zr --force -o disc", "/disc: ");
}

TEST_F(FaultsTest, AKilledAddLeavesTheOldProjectOrTheNewOne) {
    const auto start = std::chrono::steady_clock::now();
    Succeed("add timed.zr a.mpg");
    const std::chrono::duration<double> whole_run = std::chrono::steady_clock::now() - start;
    std::mt19937 random;
    std::uniform_real_distribution<double> moment(0.001, whole_run.count());

    for (int round = 0; round < 12; ++round) {
        if (round % 2 == 0) Shell("rm -rf film.zr Cache");
        const std::string clip = StringPrintf("clip%d.mpg", round);
        Shell("cp a.mpg " + clip);

        const std::uint32_t before = CountTitles();
        RunDeduva(folder_, "add film.zr " + clip, StringPrintf("timeout -s KILL %f", moment(random)));
        const std::uint32_t after = CountTitles();
        EXPECT_THAT(after - before, AnyOf(0u, 1u));
        Succeed("add film.zr " + clip);
        EXPECT_EQ(CountTitles(), after + 1);
    }
    Succeed("build film.zr -o film.iso");
}

TEST_F(FaultsTest, AddsAtOnceAllCount) {
    std::vector<std::future<std::string>> runs;
    // The two projects share their session files.
    MakeTone(folder_, "a.ac3");
    for (const char* arguments : {"add film.zr a.mpg", "add other.zr b.mpg a.ac3", "add film.zr b.mpg",
                                  "add film.zr a.mpg", "add film.zr b.mpg"}) {
        runs.push_back(std::async(std::launch::async, [=, this] { return Succeed(arguments); }));
    }
    for (auto& run : runs) run.get();

    EXPECT_EQ(CountTitles(), 4u);
    Succeed("build film.zr -o film.iso");
    Succeed("build other.zr -o other.iso");
}

TEST_F(FaultsTest, ASourceThatIsNotAsItWasAddedFailsTheBuildByName) {
    MakeTone(folder_, "one.ac3");
    MakeTone(folder_, "two.wav");
    MakeTone(folder_, "three.mp2");
    Succeed("add film.zr a.mpg one.ac3 two.wav three.mp2");

    struct Fault {
        const char* file;
        const char* damage;
        const char* cause = "";
    };
    const Fault faults[] = {
        {"a.mpg", "truncate -s -1"},
        {"a.mpg", "rm"},
        {"a.mpg", "truncate -s 0"},
        {"one.ac3", "truncate -s 20000"},
        {"one.ac3", "rm"},
        {"two.wav", "truncate -s -8"},
        {"two.wav", "rm"},
        {"three.mp2", "truncate -s 20000"},
        {"a.mpg_ses/a.mpg.ses", "rm"},
        {"a.mpg_ses/a.mpg.ses", "truncate -s 500"},
        {"a.mpg", "cp -p old.mpg"},
        // Another film of the same size, written a minute after the film was added.
        {"a.mpg",
         "head -c $(stat -c %s a.mpg) other.mpg > same.mpg && touch -r a.mpg -d '+1 min' same.mpg && mv "
         "same.mpg",
         "It has changed since it was added"},
    };
    Shell("cp b.mpg old.mpg && touch -d 2001-01-01 old.mpg");
    CopyOfMedia(folder_, "other.mpg",
                "-f lavfi -i testsrc2=s=720x576:r=25:d=4 -f lavfi -i sine=r=48000:d=4 -target pal-dvd -g 15 "
                "-bf 2 -b:v 1500k -c:a ac3 -b:a 192k -ac 2 -f dvd");
    for (const auto& [file, damage, cause] : faults) {
        SCOPED_TRACE(damage);
        Shell(StringPrintf("cp -p %s kept && %s %s", file, damage, file));
        ExpectFailure("build film.zr -o film.iso", std::string("/") + file + (*cause ? ": " : "") + cause);
        Shell(StringPrintf("mv kept %s", file));
    }
    // Copies have new dates, which is no reason to refuse them.
    Shell("touch -d 2002-02-02 a.mpg one.ac3 two.wav");
    Succeed("build film.zr -o film.iso");
}

// The project's journal and drafts take names of their own, which must not be longer than the project's.
TEST_F(FaultsTest, AProjectOfTheLongestNamesIsAddedToAndBuilt) {
    for (const std::size_t length : {248, 255}) {
        const std::string project = std::string(length - 3, 'p') + ".zr";
        SCOPED_TRACE(length);
        Succeed("add " + project + " a.mpg");
        Succeed("add " + project + " b.mpg");
        Succeed("build " + project + " -o " + std::to_string(length) + ".iso");
        EXPECT_THAT(Shell("lsdvd " + std::to_string(length) + ".iso"), testing::HasSubstr("Title: 02"));
    }
    // One byte more is a name that no file may have, which the refusal names.
    for (const char* command : {"add", "menu", "dump"}) {
        const std::string project = std::string(253, 'p') + ".zr";
        ExpectFailure(std::string(command) + " " + project + (command == std::string("add") ? " a.mpg" : ""),
                      "/" + project + ": File name too long");
    }
}

// In a file system of its own, which a mount namespace keeps from everyone else: filled up, or read-only. A
// container or a chroot may allow no such namespace.
TEST_F(FaultsTest, AFullOrReadOnlyFileSystemIsSaidSoByTheFilesName) {
    if (const std::optional<std::string> why_not = WhyNoFileSystemOfItsOwn()) GTEST_SKIP() << *why_not;
    const std::string read_only_again = kRemountReadOnly;
    Succeed("add film.zr a.mpg");
    Shell("cp film.zr menus.zr");
    Succeed("menu menus.zr");
    CopyOfMedia(folder_, "rec.ts", kRecording);
    const std::string kept = "a.mpg a.mpg_ses b.mpg rec.ts film.zr menus.zr Cache Sources";
    Shell("mkdir disk");
    // Copied with their dates, so that the menus' files are still those that the project compiled: a play or
    // a render compiles again for itself those that another project in the folder has written since.
    const auto on = [&](const std::string& setup) {
        return "unshare -rm sh -c 'mount -t tmpfs -o size=30m tmpfs disk && cp -a " + kept +
               " disk/ && mkdir disk/png && " + setup + " && exec \"$0\" \"$@\"'";
    };
    const std::string full =
        on("cp film.zr disk/plain.zr && (cat /dev/zero > disk/fill 2>/dev/null || true)");
    // Room for the project's first files, and not for its menus' pictures.
    const std::string nearly_full = on(
        "cp film.zr disk/plain.zr && head -c $(( $(stat -f -c %a*%S disk) - 40000 )) /dev/zero > disk/fill");
    const std::string read_only = on("cp film.zr disk/plain.zr && " + read_only_again + " disk");
    const std::string read_only_temporary =
        on("mkdir disk/tmp && " + read_only_again + " disk && export TMPDIR=$PWD/disk/tmp");
    const std::string kFull = "The disk is full";
    const std::string kReadOnly = "It lies on a read-only file system";
    struct Row {
        std::string launcher;
        std::string arguments;
        std::string error;
    };
    const Row rows[] = {
        {full, "menu disk/plain.zr", "/disk/plain.zr: " + kFull},
        {full, "add other.zr disk/b.mpg", "/disk/b.mpg_ses/b.mpg.ses: " + kFull},
        {nearly_full, "add disk/plain.zr disk/rec.ts", "/disk/Sources/Video/rec.mpg: " + kFull},
        {nearly_full, "menu disk/plain.zr", "/disk/plain.zr: " + kFull},
        {full, "render disk/menus.zr Cpgc -o disk/menu.bmp", "/disk/menu.bmp: " + kFull},
        {full, "play disk/menus.zr --until 1 --png disk/png", "/disk/png/001.png: " + kFull},
        {read_only, "menu disk/plain.zr", "/disk/plain.zr: " + kReadOnly},
        {read_only, "render disk/menus.zr Cpgc -o disk/menu.bmp", "/disk/menu.bmp: " + kReadOnly},
        {read_only, "play disk/menus.zr --until 1 --png disk/more", "/disk/more: " + kReadOnly},
        {read_only, "build disk/film.zr -o disk/film.iso", "/disk/film.iso: " + kReadOnly},
        {read_only, "add disk/film.zr disk/a.mpg", "/disk/film.zr: " + kReadOnly},
        {read_only_temporary, "build film.zr -o film.iso", "/disk/tmp: " + kReadOnly},
    };
    for (const Row& row : rows) ExpectFailure(row.arguments, row.error, row.launcher);
}

// The refusal names the folder in which the temporary folder could not be made, and which folder that was.
TEST_F(FaultsTest, AFolderForTemporaryFilesThatCannotBeMadeIsSaidSoWhere) {
    Succeed("add film.zr a.mpg");
    // A project that may not be written is worked on in a copy among the temporary files.
    Shell("cp film.zr locked.zr && chmod a-w locked.zr && touch file");
    const std::string user = std::to_string(geteuid());
    const std::string cannot = " cannot be made in it; TMPDIR names the folder for temporary files";
    struct Row {
        std::string temporary;
        std::string arguments;
        std::string error;
    };
    std::vector<Row> rows = {
        {"file", "build film.zr -o film.iso",
         "/file: Not a folder: the temporary folder Dided-" + user + cannot},
        {"file/none", "play film.zr --until 1 --png png",
         "/file: Not a folder: the temporary folder none/Dided-" + user + cannot},
        {"file", "add locked.zr b.mpg", "/file: Not a folder: the temporary folder KX0-" + user + cannot},
    };
    // Root may write into any folder, and give one to another user.
    if (geteuid() == 0) {
        Shell("mkdir -p others/Dided-0 && chown 65534 others/Dided-0");
        rows.push_back({"others", "build film.zr -o film.iso",
                        "/others/Dided-0: It is to be a folder of this user's own, and is not"});
    } else {
        Shell("mkdir locked && chmod a-w locked");
        rows.push_back({"locked", "build film.zr -o film.iso",
                        "/locked: Access denied: the temporary folder Dided-" + user + cannot});
    }
    for (const Row& row : rows)
        ExpectFailure(row.arguments, row.error, "TMPDIR=" + Quoted(folder_ / row.temporary));
    Shell("chmod -R u+w .");
}

TEST_F(FaultsTest, AProjectThatAnotherProcessHoldsIsSaidSoAndNotDamaged) {
    Succeed("add film.zr a.mpg");
    Succeed("menu film.zr");
    const int held = open((folder_ / "film.zr").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    const std::string locked = folder_ / "film.zr: ";
    const std::pair<std::string, std::string> cases[] = {
        {"add film.zr b.mpg", locked + "Invalid project file: File locked\n"},
        {"menu film.zr", locked + "Invalid project file: File locked\n"},
        {"build film.zr -o film.iso", locked + "Invalid project file: File locked\n"},
        {"play film.zr --until 1", locked + "Invalid project file: File locked\n"},
        {"render film.zr Cpgc -o m.bmp", locked + "Invalid project file: File locked\n"},
        // It prints any file of the tree's forms, a session's too.
        {"dump film.zr", locked + "File locked\n"},
    };
    for (const auto& [command, refusal] : cases) ExpectFailure(command, refusal);
    close(held);
}

TEST_F(FaultsTest, OddNamesAndNamesakesInReadOnlyFoldersStayApart) {
    const std::string name = "/-%s \xFF\\\n.mpg";
    Shell("mkdir x y && mv a.mpg " + Quoted("x" + name) + " && mv b.mpg " + Quoted("y" + name));
    Shell("chmod a-w x y");
    Succeed("add film.zr " + Quoted("x" + name));
    Succeed("add film.zr --name " + std::string(300, 'N') + " " + Quoted("x/../y" + name));
    Shell("chmod u+w x y");

    Succeed("build film.zr -o disc");
    EXPECT_THAT(Shell("lsdvd disc"), testing::ContainsRegex("01, Length: 00:00:02.*02, Length: 00:00:04"));
}

}  // namespace
