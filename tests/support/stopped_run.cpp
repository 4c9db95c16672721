/*
 * Starts the command with a preloaded library that stops it before a chosen call, waits for the
 * stop, lets the caller act on the halted process and then resumes it. Both public forms share
 * RunStopped and differ only in what they do during the stop. The error output goes through a file
 * beside the folder, read and removed once the process has been reaped. TemporaryFilesIn
 * separately redirects TMPDIR, which such runs inherit.
 */
#include "support/stopped_run.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/locations.h"
#include "support/shell.h"

extern char** environ;

namespace test {

namespace {

/// `while_stopped` may signal `process`, which is set by then.
StoppedRun RunStopped(const TempDir& folder, const std::string& call, const std::string& arguments,
                      const std::function<void()>& while_stopped, pid_t& process,
                      const std::string& environment = "") {
    // Beside the folder, which the test compares with what it expects.
    const std::string err = folder.Path() + ".stopped-run-err";
    // Through `exec` the shell becomes env, and env becomes the program, so the id that
    // posix_spawn gave stays the program's and signals reach it, not a parent shell. ASAN_OPTIONS
    // already set are kept, with a colon before the addition.
    const std::string command =
        "cd " + Quoted(folder.Path()) +
        " && exec env ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" +
        " LD_PRELOAD=" + Quoted(BuildPath("lib/libstop_before.so")) + " STOP_BEFORE=" + Quoted(call) + " " +
        environment + " " + Quoted(BuildPath("bin/deduva")) + " " + arguments + " >/dev/null 2>" +
        Quoted(err);
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    if (posix_spawn(&process, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        throw std::runtime_error("cannot start " + command);

    StoppedRun run;
    const auto ended = [&] {
        std::ifstream in(err);
        run.err.assign(std::istreambuf_iterator<char>(in), {});
        std::filesystem::remove(err);
        return run;
    };
    // WUNTRACED makes the wait return at a stop too; without it this would hang at the stopped
    // process.
    if (waitpid(process, &run.status, WUNTRACED) != process) throw std::runtime_error("lost " + command);
    if (!WIFSTOPPED(run.status)) return ended();
    run.stopped = true;
    while_stopped();
    // Most signals sent to a stopped process stay pending until it continues, so a SIGTERM takes
    // effect only here. After a SIGKILL this changes nothing.
    kill(process, SIGCONT);
    if (waitpid(process, &run.status, 0) != process) throw std::runtime_error("lost " + command);
    return ended();
}

}  // namespace

StoppedRun RunStoppedBefore(const TempDir& folder, const std::string& call, const std::string& arguments,
                            int signal) {
    // Captured by reference, because the id is known only once RunStopped has spawned the process.
    pid_t process = 0;
    return RunStopped(
        folder, call, arguments, [&] { kill(process, signal); }, process);
}

StoppedRun RunStoppedBefore(const TempDir& folder, const std::string& call, const std::string& arguments,
                            const std::function<void()>& while_stopped, const std::string& environment) {
    pid_t process = 0;
    return RunStopped(folder, call, arguments, while_stopped, process, environment);
}

TemporaryFilesIn::TemporaryFilesIn(const TempDir& folder) {
    const std::string temporary = folder / "tmp";
    std::filesystem::create_directory(temporary);
    if (const char* before = std::getenv("TMPDIR")) before_ = before;
    if (setenv("TMPDIR", temporary.c_str(), 1) != 0) throw std::runtime_error("cannot set TMPDIR");
}

TemporaryFilesIn::~TemporaryFilesIn() {
    before_ ? setenv("TMPDIR", before_->c_str(), 1) : unsetenv("TMPDIR");
}

}  // namespace test
