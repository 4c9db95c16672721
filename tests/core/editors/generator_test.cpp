/*
 * Runs the Python schema generator as a separate process on a one-file schema in a temporary
 * folder, then checks its exit status, error text and output files.
 */
#include <filesystem>

#include <gmock/gmock.h>

#include "support/files.h"
#include "support/locations.h"
#include "support/shell.h"

namespace {

// Overwrites the same schema and keeps the output folder, so a second call acts like a rebuild
// after an edit.
test::ShellResult Generate(const test::TempDir& folder, const std::string& schema) {
    test::WriteFile(folder / "in/a.schema", schema);
    return test::RunShell("python3 " + test::Quoted(test::SourcePath("tools/generate_schema.py")) + " " +
                          test::Quoted(folder / "in") + " --output " + test::Quoted(folder / "out"));
}

TEST(SchemaGeneratorTest, ABadLineFailsWithFileAndLine) {
    // Two cases sit on an edge: 4294967296 is one more than a uint32 can hold, and key "A" clashes
    // with "a" because case does not count.
    const std::pair<std::string, std::string> kCases[] = {
        {"bool B b", "expected a key in quotes, found 'b'"},
        {"float B \"b\"", "unknown type float"},
        {"uint32 B \"b\" = 4294967296", "4294967296 is not a value of type uint32"},
        {"tree B \"b\" : Missing", "unknown kind Missing"},
        {"bool B \"A\"", "this key is already used at"},
    };
    for (const auto& [line, problem] : kCases) {
        const test::TempDir folder;
        const test::ShellResult result = Generate(folder, "editor N::Kind\n    bool A \"a\"\n    " + line);
        EXPECT_EQ(result.status, 1);
        EXPECT_THAT(result.err, testing::StartsWith(folder / "in/a.schema:3: error: " + problem));
    }
}

TEST(SchemaGeneratorTest, OnlyWhatChangedIsWrittenAgain) {
    const test::TempDir folder;
    const std::string kept = folder / "out/schema/n/mpeg_map.h";
    ASSERT_EQ(Generate(folder, "editor N::MPEGMap\neditor N::Old\n").status, 0);
    // Moving the time back an hour makes a rewrite visible even if both runs fall within one tick
    // of the file clock.
    const std::filesystem::file_time_type long_ago =
        std::filesystem::last_write_time(kept) - std::chrono::hours(1);
    std::filesystem::last_write_time(kept, long_ago);

    ASSERT_EQ(
        Generate(folder, "editor N::MPEGMap\neditor N::New\n    int32 X \"x\" = -1  # Across.\n").status, 0);
    // The unchanged kind keeps its header untouched, while the header of the kind dropped from the
    // schema is deleted.
    EXPECT_TRUE(std::filesystem::last_write_time(kept) == long_ago);
    EXPECT_FALSE(std::filesystem::exists(folder / "out/schema/n/old.h"));
    EXPECT_THAT(test::ReadTextFile(folder / "out/docs/project-format.md"),
                testing::HasSubstr("| `x` | int32 | `-1` | Across. |"));
}

}  // namespace
