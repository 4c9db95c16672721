#pragma once

#include <string>

#include <gmock/gmock.h>

#include "support/locations.h"
#include "support/shell.h"

namespace test {

/// Runs one of the checks of scripts/ over the source folder `src`.
inline ShellResult RunSourceCheck(const std::string& script, const std::string& src) {
    return RunShell(Quoted(SourcePath("scripts/" + script)) + " " + Quoted(src));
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

}  // namespace test
