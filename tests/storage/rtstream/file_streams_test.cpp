/*
 * Drives file-backed streams against real files in a temporary folder that each test gets anew.
 * Expected bytes are mostly read back with separate helpers or a second stream, so a write counts
 * only once it has reached the file. Plain files are covered first, then background transfers,
 * then multi-streams that join pieces of several files. Failures arrive in two ways: the file
 * constructor throws, while later operations answer with a status or a short count.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "core/errors/qk_x.h"
#include "storage/rtstream/multi_rt_stream.h"
#include "storage/rtstream/qdx_async_file_rt_stream.h"
#include "storage/rtstream/universal_file_rt_stream.h"
#include "support/memory_stream.h"

namespace {

using File = universal_file_rt_stream;
using test::Bytes;
using test::FromHex;
using transfer = rt_stream::transfer;

class FileStreams : public testing::Test {
protected:
    test::TempDir folder_;
    const std::string path_ = folder_ / "file";
};

// Without a placing flag, writing starts at 0 and keeps the old tail, so X over abc gives Xbc. The
// last two cases both append, but only the last also starts reading at 3.
TEST_F(FileStreams, FlagsDecideWhereWritingBegins) {
    const struct {
        std::uint32_t flags;
        const char* result;
        std::int64_t read_pos;
    } cases[] = {{0, "Xbc", 0},
                 {File::kTruncate, "X", 0},
                 {File::kWriteAtEnd, "abcX", 0},
                 {File::kReadAndWriteAtEnd, "abcX", 3}};
    for (const auto& [flags, result, read_pos] : cases) {
        test::WriteFile(path_, "abc");
        File file(path_, File::kWrite | flags);
        EXPECT_EQ(file.write(Bytes{'X'}), transfer{1});
        EXPECT_EQ(file.get_read_pos(), read_pos);
        // The file is still open here, so the byte must have arrived without a close.
        EXPECT_EQ(test::ReadTextFile(path_), result);
    }
}

TEST_F(FileStreams, AFailedOpenThrowsAndCreatesNothing) {
    const struct {
        std::string path;
        std::uint32_t flags;
        std::int32_t status;
    } cases[] = {{path_, File::kRead, StorageErr::kFileNotFound},
                 {path_ + "/below", File::kWrite, StorageErr::kFileNotFound},
                 {"relative", File::kWrite, StorageErr::kVolumeNotFound}};
    for (const auto& [path, flags, status] : cases) {
        try {
            File file(path, flags);
            ADD_FAILURE() << path;
        } catch (const QK_X& error) {
            EXPECT_EQ(error.GetFamily(), ErrorFamily::DVD);
            EXPECT_EQ(error.GetValue(), status);
        }
    }
    // Two of the cases ask for write access, which could have left an empty file behind.
    EXPECT_TRUE(std::filesystem::is_empty(folder_.Path()));
}

TEST_F(FileStreams, ReachBeyondFourGigabytesAndCanRemoveTheirFile) {
    constexpr std::int64_t kGiB = std::int64_t{1} << 30;
    File file(path_, File::kRead | File::kWrite);
    ASSERT_EQ(file.set_file_size(5 * kGiB), 0);
    // The offset is 4.5 GiB; cut to 32 bits it would land at 0.5 GiB. The size set before stays at
    // 5 GiB, which leaves 0.5 GiB to read from here.
    ASSERT_TRUE(file.write_at(9 * kGiB / 2, FromHex("C0FFEE")).ok());
    file.set_read_pos(9 * kGiB / 2);
    EXPECT_EQ(file.read_space(), kGiB / 2);
    EXPECT_EQ(test::ReadBytes(file, 4), FromHex("C0FFEE 00"));

    EXPECT_EQ(file.remove_file(), 0);
    EXPECT_FALSE(std::filesystem::exists(path_));
    EXPECT_FALSE(file.write(Bytes(1)).ok());
    EXPECT_EQ(file.set_write_pos(0), rt_stream::kUnsupported);
    EXPECT_EQ(file.advance_read_pos(1), rt_stream::kUnsupported);
    EXPECT_EQ(file.write_space(), 0);
}

TEST_F(FileStreams, BackgroundTransfersWrapAndReportTheirRealOutcome) {
    File file(path_, File::kRead | File::kWrite, File::io_mode::asynchronous);
    file.asynchronous()->set_wrap_size(4);
    EXPECT_EQ(file.write_at(10, FromHex("01 02 03")), transfer{3});
    // Position 10 modulo 4 is 2, so 01 and 02 land in bytes 2 and 3, and 03 wraps to byte 0. Byte
    // 1 was never written and reads as 00.
    EXPECT_EQ(test::ReadFile(path_), FromHex("03 00 01 02"));

    File reader(path_, File::kRead, File::io_mode::asynchronous);
    Bytes bytes(10);
    EXPECT_EQ(reader.read(bytes).count, 4u);
    EXPECT_EQ(reader.read(bytes).count, 0u);
    EXPECT_FALSE(reader.write(bytes).ok());
    EXPECT_EQ(reader.asynchronous()->get_outstanding_count(), 0);
}

TEST_F(FileStreams, AMultiStreamSpreadsOverFilesAndJoinsThemAgain) {
    const std::string names[] = {folder_ / "a", folder_ / "b", folder_ / "c"};
    multi_rt_stream writer(multi_rt_stream::direction::write);
    for (const std::string& name : names) writer.append_file(name, 0, 3);
    ASSERT_TRUE(writer.write(FromHex("010203 04")).ok());
    // Leaves the second file after its single byte 04, so the next write begins in the third,
    // which has room for 3 of the 4 bytes.
    ASSERT_EQ(writer.next_piece(), 0);
    EXPECT_EQ(writer.write(FromHex("050607 08")), (transfer{3, rt_stream::kEndOfData}));

    multi_rt_stream range;
    {
        multi_rt_stream reader;
        for (const std::string& name : names) EXPECT_EQ(reader.append_file(name, 0, 9000).end, 3);
        // The range outlives the reader it was taken from, so it must not depend on that object.
        // It covers bytes 1 to 8 of the joined 010203 040000 050607.
        range.append_range(reader, 1, 9);
    }
    EXPECT_EQ(test::ReadBytes(range, 20), FromHex("0203 040000 050607"));
}

TEST_F(FileStreams, AMultiStreamAnswersAFileThatCannotBeOpenedWithItsStatus) {
    multi_rt_stream reader;
    EXPECT_EQ(reader.append_file(folder_ / "missing", 0).status, StorageErr::kFileNotFound);
    EXPECT_EQ(reader.total_length(), 0);

    multi_rt_stream writer(multi_rt_stream::direction::write);
    test::MemoryStream first(Bytes(2));
    ASSERT_EQ(writer.append(&first, 0, 2), 0);
    writer.append_file(folder_ / "no folder/file", 0, 2);
    // The first piece takes its 2 bytes before the second fails to open, so count and status are
    // both set.
    EXPECT_EQ(writer.write(FromHex("01020304")), (transfer{2, StorageErr::kFileNotFound}));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "no folder"));
}

}  // namespace
