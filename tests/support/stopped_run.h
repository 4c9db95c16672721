#pragma once

#include <functional>
#include <optional>
#include <string>

#include "support/files.h"

namespace test {

/// How a run of the command ended that was stopped just before one of its calls ("write 3", "sync 1",
/// "rename 2": the kinds of stop_before) and sent a signal there.
struct StoppedRun {
    bool stopped = false;  ///< False when the run ended before it came to the call.
    int status = 0;        ///< As `waitpid` gives it.
    std::string err;       ///< What the run wrote to its standard error.
};

/// Runs `deduva arguments` in `folder` up to `call`, sends it `signal` there and lets it go on.
StoppedRun RunStoppedBefore(const TempDir& folder, const std::string& call, const std::string& arguments,
                            int signal);
/// Runs `deduva arguments` in `folder` up to `call`, runs `while_stopped` there and lets it go on.
/// `environment` holds shell words such as "NAME=value" for the run.
StoppedRun RunStoppedBefore(const TempDir& folder, const std::string& call, const std::string& arguments,
                            const std::function<void()>& while_stopped, const std::string& environment = "");

/// While it lives, TMPDIR is a folder "tmp" in `folder`, so that what a command leaves among its temporary
/// files lies among the test's.
class TemporaryFilesIn {
public:
    explicit TemporaryFilesIn(const TempDir& folder);
    TemporaryFilesIn(const TemporaryFilesIn&) = delete;
    TemporaryFilesIn& operator=(const TemporaryFilesIn&) = delete;
    ~TemporaryFilesIn();

private:
    std::optional<std::string> before_;
};

}  // namespace test
