#pragma once

#include <filesystem>
#include <span>
#include <string>

#include <gmock/gmock.h>

#include "support/files.h"
#include "support/locations.h"
#include "support/shell.h"

namespace test {

/// Runs one of the checks of scripts/ over the source folder `src`.
inline ShellResult RunSourceCheck(const std::string& script, const std::string& src) {
    return RunShell(Quoted(SourcePath("scripts/" + script)) + " " + Quoted(src));
}

/// The script has nothing to say of the engine's own source.
inline void ExpectPassesTheEngine(const std::string& script) {
    const ShellResult result = RunSourceCheck(script, SourcePath("src"));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
}

/// A line planted in a file of a scratch source folder, and what the check says of it.
struct Planted {
    const char* file;
    const char* text;
    const char* complaint;  ///< Empty where the text is fine.
};

/// The check passes where `complaint` is empty, and otherwise fails with it.
inline void ExpectVerdict(const ShellResult& result, const char* complaint) {
    if (*complaint == '\0') {
        EXPECT_EQ(result.status, 0) << result.err;
        return;
    }
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, testing::HasSubstr(complaint));
}

/// Plants each case alone, after a first line of its own, in a scratch source folder, and checks what the
/// script says of it.
inline void ExpectVerdictsOnPlanted(const std::string& script, std::span<const Planted> cases) {
    for (const Planted& planted : cases) {
        SCOPED_TRACE(planted.text);
        const TempDir src;
        std::filesystem::create_directories(std::filesystem::path(src / planted.file).parent_path());
        WriteFile(src / planted.file, std::string("#pragma once\n") + planted.text + "\n");
        ExpectVerdict(RunSourceCheck(script, src.Path()), planted.complaint);
    }
}

}  // namespace test
