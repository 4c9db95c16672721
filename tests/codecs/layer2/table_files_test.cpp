/*
 * Feeds the readers of the allocation and hearing threshold tables small files, good and damaged,
 * written to a temporary folder. It checks which table a header selects, what a file may leave out
 * and which error each fault raises.
 */
#include "codecs/layer2/table_files.h"

#include <gmock/gmock.h>

#include "core/errors/encoder_messages.h"
#include "support/errors.h"
#include "support/files.h"

namespace test {
namespace {

using namespace layer2;

class Layer2TableFiles : public testing::Test {
protected:
    // Returns the folder rather than the file, since the readers add the file name themselves. A
    // second call with the same name replaces the text.
    FileSpec FolderWith(const std::string& name, const std::string& text) const {
        WriteFile(folder_ / name, text);
        return FileSpec(folder_.Path());
    }

    CapturedDiagnostics diagnostics_;
    TempDir folder_;
};

TEST_F(Layer2TableFiles, FreeFormatTakesTheTablesOfTheHighestRates) {
    // The bit rate index is left at 0, which means free format.
    EXPECT_EQ(PickAllocTable({.sampling_frequency_index = 0}), 1);
    EXPECT_EQ(PickAllocTable({.sampling_frequency_index = 1}), 0);
    EXPECT_EQ(PickAllocTable({.sampling_frequency_index = 2}), 1);
}

TEST_F(Layer2TableFiles, MissingFilesAreNamed) {
    EXPECT_QK_X(ReadAllocTable(3, FileSpec(folder_ / "none")), msg::kBadAllocationTableCode);
    EXPECT_QK_X(ReadAbsThrTable(1, FileSpec(folder_.Path())), msg::kMissingThresholdTableCode);

    EXPECT_THROW(ReadAllocTable(3, FileSpec(folder_.Path())), QK_X);
    EXPECT_THAT(diagnostics_.Text(), testing::HasSubstr("could not find " + folder_ / "alloc_3\n"));
}

TEST_F(Layer2TableFiles, ADamagedAllocationTableIsRefused) {
    // Each line starts with subband and code, followed by the number of steps. Carriage returns
    // and blank lines are accepted.
    const std::string entries = "0 1 3 5 1 0\r\n\n0 0 0 1 0 0\n";
    EXPECT_EQ(ReadAllocTable(0, FolderWith("alloc_0", "1\n" + entries)).at(0).entries[1].steps, 3);

    // The limit on the first line has to agree with the entries: 2 is refused because only subband
    // 0 is described.
    for (const char* limit : {"", "0", "2", "33", "x"}) {
        EXPECT_QK_X(ReadAllocTable(0, FolderWith("alloc_0", limit + ("\n" + entries))),
                    msg::kBadAllocationTableCode)
            << limit;
    }
    // Each line spoils a table that is good without it, for instance through subband 32, code 16
    // or a missing last field.
    for (const char* line : {"32 1 3 5 1 0", "-1 1 3 5 1 0", "0 16 3 5 1 0", "0 1 3 5 1 17", "0 1 3 40 1 0",
                             "0 1 3 5 1", "0 0 0 5 0 0", "0 0 0 2 0 0"}) {
        EXPECT_QK_X(ReadAllocTable(0, FolderWith("alloc_0", "1\n" + entries + line)),
                    msg::kBadAllocationTableCode)
            << line;
    }
}

TEST_F(Layer2TableFiles, ThresholdsRepeatOverGapsButNeedTheirNumberAndAFirstValue) {
    // The unreadable second line repeats 0.1, and the last value, 2000, fills the rest of the
    // table.
    const AbsThrTable table = ReadAbsThrTable(1, FolderWith("absthr_1", "table 1\n0.1\n?\n 2e3\n"));
    EXPECT_EQ(table[1], 0.1f);
    EXPECT_EQ(table.back(), 2000);

    EXPECT_QK_X(ReadAbsThrTable(1, FolderWith("absthr_1", "table 1\n?\n1\n")),
                msg::kMissingThresholdTableCode);
    EXPECT_QK_X(ReadAbsThrTable(1, FolderWith("absthr_1", "table 2\n1\n")), msg::kWrongThresholdTableCode);
    EXPECT_QK_X(ReadAbsThrTable(3), msg::kWrongThresholdTableCode);
}

}  // namespace
}  // namespace test
