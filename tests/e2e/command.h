#pragma once

#include <string>

#include <gmock/gmock.h>

#include "support/files.h"
#include "support/locations.h"
#include "support/shell.h"

namespace test {

/// Runs the command, in a process of its own, with `folder` as its working folder. `arguments` are shell
/// text, and so is `launcher`, a command that is to start it.
inline ShellResult RunDeduva(const TempDir& folder, const std::string& arguments,
                             const std::string& launcher = "") {
    return RunShell("cd " + Quoted(folder.Path()) + " && " + launcher + " " +
                    Quoted(BuildPath("bin/deduva")) + " " + arguments);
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

    /// The name of everything in the folder, and the checksum of every file.
    std::string Snapshot() { return Shell("find . | sort; find . -type f -exec cksum {} + | sort"); }

    /// The run fails with one line that holds `text`, and leaves everything as it was.
    void ExpectFailure(const std::string& arguments, const std::string& text,
                       const std::string& launcher = "") {
        SCOPED_TRACE(launcher + " deduva " + arguments);
        const std::string before = Snapshot();
        const ShellResult result = RunDeduva(folder_, arguments, launcher);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_THAT(result.err, testing::MatchesRegex("deduva: /[^\n:]*: [^\n]+\n"));
        EXPECT_THAT(result.err, testing::HasSubstr(text));
        // Read with the test folder's path shortened: its length is the temporary folder's.
        std::string words = result.err;
        for (std::size_t at; (at = words.find(folder_.Path())) != std::string::npos;)
            words.replace(at, folder_.Path().size(), ".");
        ExpectUsersWords(words);
        EXPECT_EQ(Snapshot(), before);
    }

    /// A refusal says what is wrong as a user can act on it, not by the engine's own classes and checks.
    static void ExpectUsersWords(const std::string& refusal) {
        constexpr const char* kInternalWords[] = {
            "Internal",
            "::",
            "()",
            "Command Builder",
            "Tavlen",
            "could not get tree",
            "invalid editor",
            "Found PG",
            "is not unique",
            "AVTree",
            "Volume locked",
        };
        for (const char* word : kInternalWords) EXPECT_THAT(refusal, testing::Not(testing::HasSubstr(word)));
        EXPECT_LT(refusal.size(), 400u);
    }

    TempDir folder_;
};

}  // namespace test
