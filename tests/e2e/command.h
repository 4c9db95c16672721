#pragma once

#include <string>

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/locations.h"
#include "support/shell.h"

namespace test {

/// Runs the command, in a process of its own, with `folder` as its working folder. `arguments` are shell
/// text.
inline ShellResult RunDeduva(const TempDir& folder, const std::string& arguments) {
    return RunShell("cd " + Quoted(folder.Path()) + " && " + Quoted(BuildPath("bin/deduva")) + " " +
                    arguments);
}

class CommandTest : public testing::Test {
protected:
    /// The standard output of a run that has to succeed silently.
    std::string Succeed(const std::string& arguments) {
        const ShellResult result = RunDeduva(folder_, arguments);
        EXPECT_EQ(result.status, 0) << arguments;
        EXPECT_EQ(result.err, "") << arguments;
        return result.out;
    }

    /// The standard output of another program, run in the folder.
    std::string Shell(const std::string& command) {
        return OutputOf("cd " + Quoted(folder_.Path()) + " && " + command);
    }

    TempDir folder_;
};

}  // namespace test
