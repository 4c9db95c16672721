// Ctrl-C and a request to terminate, sent to each command that writes, at moments of its writing: the command
// ends as a shell reports the signal, and leaves everything as it found it.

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

// The first write of a command, one later, its first flush, and for `add` and `menu` renamings that come
// before the project's: a session file's, a cache picture's, a compiled menu's. The renaming of a build's
// output is the moment that it is complete.
constexpr const char* kStopPoints[] = {"write 1", "write 3", "sync 1", "rename 1", "rename 4"};

class InterruptTest : public CommandTest {
protected:
    void SetUp() override {
        MakeClip(folder_, "a.mpg");
        MakeClip(folder_, "b.mpg", {.seconds = 2});
        CopyOfMedia(folder_, "odd.mpg",
                    "-f lavfi -i testsrc=s=640x480:r=30000/1001:d=1 -c:v mpeg2video -aspect 2.21 -f dvd");
        CopyOfMedia(folder_, "vcd.mpg",
                    "-f lavfi -i testsrc=size=352x288:rate=25:d=2 -f lavfi -i sine=sample_rate=44100:d=2 "
                    "-aspect 4:3 -target pal-vcd");
        Succeed("add film.zr a.mpg");
        Succeed("add --type vcd disc.zr vcd.mpg");
        Succeed("build film.zr -o old.iso");
        // A project whose menus are there already, which compiling them again replaces.
        Shell("mkdir m && cp a.mpg m/");
        Succeed("add m/film.zr m/a.mpg --chapters 0.5");
        Succeed("menu m/film.zr");
        // A template of canvas-sized layers, which take seconds to unpack, reduce and count the shapes of.
        std::string large =
            "convert-im6.q16 -size 1200x900 'xc:#203060' '(' -size 1200x900 'xc:#203060' -set "
            "label background ')'";
        for (int slot = 1; slot <= 6; ++slot)
            large +=
                " '(' -size 1200x900 'xc:#FFFF00' -set label 'chapter " + std::to_string(slot) + " J' ')'";
        for (const auto& [name, x] : {std::pair{"previous j", 150}, {"root j", 500}, {"next j", 850}})
            large += " '(' -size 180x50 'xc:#FFA500' -set label '" + std::string(name) + "' -repage +" +
                     std::to_string(x) + "+780 ')'";
        Shell(large + " -depth 8 large.psd");
        Shell("tar cf " + Quoted(saved_ / "state.tar") + " --exclude=./tmp .");
    }

    /// Everything but the temporary files of the test's own shell, which lie in the test's folder too, and
    /// the contents of the log of the last build.
    std::string Files() {
        return Shell(
            "find . -path './tmp/deduva-test-*' -prune -o -print | sort; "
            "find . -path './tmp/deduva-test-*' -prune -o -type f ! -name build.log -exec cksum {} + | sort");
    }

    /// As the set-up left it, after a run that was not stopped.
    void Restore() {
        Shell("find . -mindepth 1 -maxdepth 1 ! -name tmp -exec rm -rf {} + && tar xf " +
              Quoted(saved_ / "state.tar"));
    }

    TempDir saved_;  ///< Made before the temporary folder moves.
    // Temporary folders lie in the test's folder too, and count among what must stay as it was.
    const TemporaryFilesIn temporary_{folder_};
};

TEST_F(InterruptTest, EndsEveryCommandWithTheSignalsStatusAndLeavesNothing) {
    const char* commands[] = {
        "add film.zr b.mpg",     "add film.zr odd.mpg",       "build film.zr -o film.iso",
        "build film.zr -o disc", "build disc.zr -o disc.cue", "build film.zr --force -o old.iso",
        "menu film.zr",          "add m/film.zr b.mpg",       "menu film.zr large.psd",
    };
    for (const char* command : commands) {
        for (const int signal : {SIGINT, SIGTERM}) {
            int stops = 0;
            for (const char* point : kStopPoints) {
                const bool saves =
                    std::string(command).starts_with("add") || std::string(command).starts_with("menu");
                if (std::string(point).starts_with("rename") && !saves) continue;
                SCOPED_TRACE(std::string(command) + ", " + point + ", signal " + std::to_string(signal));
                const std::string before = Files();
                const StoppedRun run = RunStoppedBefore(folder_, point, command, signal);
                if (!run.stopped) {
                    Restore();
                    continue;
                }
                ++stops;
                EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 128 + signal) << run.status;
                EXPECT_EQ(Files(), before);
            }
            EXPECT_GE(stops, 2) << command;
        }
    }
}

}  // namespace
