/*
 * Exercises a writer that hands out numbered sector slots and puts them into VOB files in sector
 * order, whatever order they are committed in. A slot goes from GetSlot through Commit to the
 * file; Flush and Close push out what is ready. Each sector is filled with its own number, so a
 * misplaced one shows when the file is read back.
 */
#include "output/video_ts/vob_file_writer.h"

#include <algorithm>
#include <filesystem>

#include <gmock/gmock.h>

#include "core/errors/video_ts_messages.h"
#include "support/errors.h"
#include "support/file_size_limit.h"
#include "support/files.h"

namespace {

using test::Bytes;

class VOBFileWriterTest : public testing::Test {
protected:
    /// Fills a sector with its own number.
    static VOBFileWriter::Slot Fill(VOBFileWriter& writer) {
        const VOBFileWriter::Slot slot = writer.GetSlot();
        // The highest sector number in these tests is 180, so each one fits in a byte.
        std::ranges::fill(slot.bytes, slot.sector);
        return slot;
    }

    static Bytes Sectors(int first, int end, std::size_t size = 2048) {
        Bytes bytes;
        for (int sector = first; sector < end; ++sector) bytes.insert(bytes.end(), size, sector);
        return bytes;
    }

    /// Into files of 20 sectors. Answers the text of the failure, if any.
    std::string Write(const std::string& name, int sectors) {
        try {
            VOBFileWriter writer(false, 20);
            writer.Open(folder_ / name);
            for (int n = 0; n < sectors; ++n) writer.Commit(Fill(writer));
            // Kept inside the try because a short run of sectors may first reach the disk here,
            // and its failure has to be answered too.
            writer.Close();
            return {};
        } catch (const QK_X& error) {
            return error.what();
        }
    }

    Bytes Read(const std::string& name) const { return test::ReadFile(folder_ / name); }

    test::CapturedDiagnostics quiet_;
    test::TempDir folder_;
};

TEST_F(VOBFileWriterTest, SectorsReachTheFileInOrderHoweverTheyAreCommitted) {
    VOBFileWriter writer(/*sector_headers=*/true);
    writer.Open(folder_ / "VIDEO_TS.VOB");
    std::vector<VOBFileWriter::Slot> slots;
    while (slots.size() < VOBFileWriter::kSlotCount) slots.push_back(Fill(writer));
    EXPECT_EQ(slots[0].Data().data(), slots[0].Header().data() + 6);
    EXPECT_QK_X(writer.GetSlot(), msg::kUnexpectedDVDWriteError);

    // Sector 0 is held back, so the 30 behind it cannot be written and Flush leaves the file
    // empty. Committing it makes 31 ready: 16 go out at once, the other 15 with the next Flush.
    for (int sector = 30; sector > 0; --sector) writer.Commit(slots[sector]);
    writer.Flush();
    EXPECT_EQ(Read("VIDEO_TS.VOB").size(), 0u);
    writer.Commit(slots[0]);
    EXPECT_TRUE(Read("VIDEO_TS.VOB") == Sectors(0, 16, 2054));
    writer.Flush();
    EXPECT_TRUE(Read("VIDEO_TS.VOB") == Sectors(0, 31, 2054));

    writer.Commit(slots[31]);
    for (int n = 0; n < 40; ++n) writer.Commit(Fill(writer));
    writer.Close();
    EXPECT_TRUE(Read("VIDEO_TS.VOB") == Sectors(0, 72, 2054));
}

TEST_F(VOBFileWriterTest, TitlesGoOnInTheNextFileWhenSectorsRemain) {
    EXPECT_EQ(Write("VTS_07_1.VOB", 40), "");
    EXPECT_TRUE(Read("VTS_07_1.VOB") == Sectors(0, 20));
    EXPECT_TRUE(Read("VTS_07_2.VOB") == Sectors(20, 40));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "VTS_07_3.VOB"));
}

TEST_F(VOBFileWriterTest, FailuresSayWhatHappened) {
    EXPECT_EQ(Write("VIDEO_TS.VOB", 21), msg::kVideoManagerMenuTooLarge.text);
    EXPECT_EQ(Write("VTS_01_0.VOB", 21), msg::kTitleSetMenuTooLarge.text);
    // Nine files of 20 sectors hold 180, so the 181st is one too many for a title set.
    EXPECT_EQ(Write("VTS_01_1.VOB", 181), msg::kTitleSetTooLarge.text);
    EXPECT_EQ(Write("OTHER.VOB", 21), msg::kUnexpectedDVDWriteError.text);
    EXPECT_EQ(Write("none/VIDEO_TS.VOB", 1),
              "Could not open file.  File Name = " + folder_ / "none/VIDEO_TS.VOB");

    // Three sectors are 6144 bytes, over this limit. It is set last because the writes above need
    // up to 40960 bytes in a file.
    const test::FileSizeLimit full_disk(5000);
    EXPECT_EQ(Write("VIDEO_TS.VOB", 3), msg::kCouldNotWriteDVDFile.text);
}

}  // namespace
