/*
 * Exercises file channels on a real file: opening modes, sharing, positions past 4 GiB and
 * transfers that report through a completion record. The plain channel throws on failure, while
 * the handle beneath it returns status codes, and the transfer test uses the latter. Several tests
 * depend on the lifetime of a channel, since an open one blocks others and its end settles what
 * was started.
 */
#include "storage/fs/file_channel.h"

#include <gmock/gmock.h>

#include "storage/files/file_spec.h"
#include "support/errors.h"
#include "support/file_size_limit.h"
#include "support/files.h"

namespace {

using namespace StorageErr;

constexpr std::uint32_t kReadWrite = OpenMode::kRead | OpenMode::kWrite;

class FileChannelTest : public testing::Test {
protected:
    // Opening does not create a file, as the test with the missing one shows, so the fixture makes
    // it first.
    FileChannelTest() { file_.CreateFile(); }

    test::TempDir dir_;
    const FileSpec file_{dir_ / "file"};
    test::CapturedDiagnostics diagnostics_;
};

TEST_F(FileChannelTest, RefusesWhatCannotBeOpened) {
    const FileSpec missing(dir_ / "missing");
    EXPECT_QK_X(missing.OpenFileChannel(OpenMode::kRead), kFileNotFound);
    EXPECT_FALSE(missing.Exists());
    EXPECT_QK_X(file_.Parent().OpenFileChannel(OpenMode::kRead), kNotAFile);
    EXPECT_QK_X(file_.OpenFileChannel(0), kAccessDenied);
    EXPECT_QK_X(file_.OpenFileChannel(0x801), kParameterError);
    EXPECT_QK_X(FileChannel().GetEof(), kOutOfMemory);
}

TEST_F(FileChannelTest, ExclusiveAndSharedUseShutEachOtherOut) {
    FileChannel channel = file_.OpenFileChannel(OpenMode::kWriteExclusive);
    EXPECT_QK_X(file_.OpenFileChannel(OpenMode::kRead), kFileLocked);
    channel.Close();
    EXPECT_THROW(channel.Write(test::Bytes(1)), QK_X);

    // Two shared channels may be open together. The second is a temporary that is gone after its
    // statement, so the exclusive request is refused because of this channel alone.
    channel = file_.OpenFileChannel(OpenMode::kRead);
    EXPECT_NE(channel, file_.OpenFileChannel(OpenMode::kWrite));
    EXPECT_QK_X(file_.OpenFileChannel(OpenMode::kReadExclusive), kFileLocked);
}

TEST_F(FileChannelTest, SeeksAndTransfersBeyondFourGibibytes) {
    // Held in 64 bits so the products do not overflow: the end is set at 5 GiB and the write
    // starts at 4.5 GiB, both beyond 2^32. The write falls inside the file, so the size stays the
    // same.
    constexpr std::int64_t kHalfGibibyte = 1 << 29;
    const test::Bytes data = test::RandomBytes(1000);
    FileChannel channel = file_.OpenFileChannel(kReadWrite);
    channel.SetEof(10 * kHalfGibibyte);
    channel.SetPos(-kHalfGibibyte, SeekFrom::End);
    channel.Write(data);
    EXPECT_EQ(file_.FileSize(), 10 * kHalfGibibyte);

    test::Bytes read(data.size());
    channel.SetPos(-1000, SeekFrom::Current);
    EXPECT_EQ(channel.GetPos(), 9 * kHalfGibibyte);
    EXPECT_EQ(channel.Read(read), data.size());
    EXPECT_EQ(read, data);

    // Shrinking the file leaves the position where it was, far past the end, and a read there
    // returns zero bytes without an error. From an end of 10, -11 would give -1, and INT64_MAX
    // from here overflows; both refusals leave the position alone.
    channel.SetEof(10);
    EXPECT_EQ(channel.Read(read), 0u);
    EXPECT_QK_X(channel.SetPos(-11, SeekFrom::End), kParameterError);
    EXPECT_QK_X(channel.SetPos(INT64_MAX, SeekFrom::Current), kParameterError);
    EXPECT_EQ(channel.GetPos(), 9 * kHalfGibibyte + 1000);
}

TEST_F(FileChannelTest, EveryStartedTransferCompletesWithItsRealOutcome) {
    struct Log final : CompletionRecord {
        // Appends in order of completion, so the text checks the sequence as well as the results.
        // A nonzero status means failure, yet the count still tells how much was transferred.
        void Complete(StorageStatus status, std::size_t count) noexcept override {
            text += (status ? "failed " : "ok ") + std::to_string(count) + ", ";
        }
        std::string text;
    };
    const test::Bytes data = test::RandomBytes(600);
    for (const std::uint32_t mode : {kReadWrite, kReadWrite | OpenMode::kAsynchronous}) {
        Log log;
        // Declared outside the block, with the log, because transfers may still use both until the
        // channel is gone.
        test::Bytes read(600);
        {
            const test::FileSizeLimit limit(1000);
            const QDX_FILE_CHANNEL channel = file_.OpenFileChannel(mode).GetChannel();
            EXPECT_EQ(channel.startWrite(data, log), kNone);
            EXPECT_EQ(channel.startRead(read, log), kNone);
            // Starting transfers does not move the position, so the read above began at 0 and got
            // the bytes just written.
            EXPECT_EQ(channel.getPos().value, 0);
            EXPECT_EQ(channel.setPos(600).status, kNone);
            // From 600 only 400 of the 600 bytes fit under the limit of 1000, hence "failed 400".
            // The read at 1000 then meets the end of the file, hence "ok 0".
            EXPECT_EQ(channel.startWrite(data, log), kNone);
            EXPECT_EQ(channel.setPos(1000).status, kNone);
            EXPECT_EQ(channel.startRead(read, log), kNone);
        }
        EXPECT_EQ(log.text, "ok 600, ok 600, failed 400, ok 0, ");
        EXPECT_EQ(read, data);
    }
}

}  // namespace
