/*
 * Copies files and folders inside a temporary folder and checks the result with shell tools,
 * independently of the code being tested. Copy is called on the destination and takes the source.
 * The tests cover a complete copy with its progress figures, copies onto or into the source
 * itself, and copies that fail or are cancelled, where what was at the destination has to survive
 * a failure.
 */
#include "storage/files/file_copy.h"

#include "core/errors/cancel_exception.h"
#include "feedback/dided_status.h"
#include "storage/files/file_utilities.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/shell.h"

namespace {

using namespace StorageErr;

class FileCopyTest : public testing::Test {
protected:
    FileSpec Spec(const std::string& name) const { return FileSpec(dir_ / name); }
    // Runs the command inside the temporary folder, so names in commands are relative to it.
    std::string Shell(const std::string& command) const {
        return test::OutputOf("cd " + test::Quoted(dir_.Path()) + " && " + command);
    }

    test::TempDir dir_;
    test::CapturedDiagnostics diagnostics_;
};

TEST_F(FileCopyTest, CopiesContentsAndDatesAndIsWritable) {
    test::WriteFile(dir_ / "from/big", test::RandomBytes(600'001));
    test::WriteFile(dir_ / "from/sub/even", test::RandomBytes(256 * 1024));
    test::WriteFile(dir_ / "from/sub/empty", "");
    test::WriteFile(dir_ / "to/sub/empty", "longer than its replacement");
    // One read-only file is a source and the other a destination: the first must come out
    // writable, the second must still be replaced, and cut to nothing.
    Shell("touch -d @1089935999 from/big && chmod 444 from/big to/sub/empty");

    DidedStatus status(nullptr, nullptr);
    FileUtilities::CopyDirectory(Spec("from"), Spec("to"), &status);
    Shell("diff -r from to && cmp from/big to/big");
    EXPECT_EQ(Shell("stat -c %Y to/big"), "1089935999\n");
    EXPECT_EQ(Spec("to/big").Attributes(), 0u);
    EXPECT_EQ(status.GetTotalSize(), 600'001 + 256 * 1024);
    EXPECT_EQ(status.GetCurrentPosition(), status.GetTotalSize());
}

TEST_F(FileCopyTest, CopyOntoItselfChangesNothing) {
    test::WriteFile(dir_ / "folder/sub/file", "only copy");
    Shell("ln folder/sub/file hard && ln -s folder/sub/file soft && ln -s folder/sub inside");

    // The same file under its own name, a hard link and a symbolic link. Emptying the destination
    // before reading would lose the contents, and comparing paths would not reveal the links.
    for (const char* other : {"folder/sub/file", "hard", "soft"}) Spec(other).Copy(Spec("folder/sub/file"));
    Spec("inside").Copy(Spec("folder/sub"));
    // A folder copied into itself would keep meeting its own copy. The second attempt hides this
    // behind a link.
    EXPECT_QK_X(Spec("folder/sub/new").Copy(Spec("folder")), kParameterError);
    EXPECT_QK_X(Spec("inside/new").Copy(Spec("folder")), kParameterError);
    EXPECT_EQ(Shell("ls folder/sub && cat soft"), "file\nonly copy");
}

TEST_F(FileCopyTest, CopyThatCannotSucceedLeavesTheDestinationAlone) {
    test::WriteFile(dir_ / "from/file", "");
    test::WriteFile(dir_ / "to/file", "precious");
    const FileSpec source = Spec("from/file");
    // Setting the size makes a file longer than the free space without writing that much. The
    // extra 8 GiB keep it too long if space is freed meanwhile.
    source.SetFileSize(source.GetFreeBytesOnDisk() + (std::int64_t{8} << 30));

    EXPECT_QK_X(Spec("to/file").Copy(source), kNoRoomOnDisk);
    EXPECT_QK_X(Spec("to").Copy(Spec("from")), kNoRoomOnDisk);
    EXPECT_QK_X(Spec("to/file").Copy(Spec("missing")), kFileNotFound);
    EXPECT_EQ(test::ReadTextFile(dir_ / "to/file"), "precious");
}

TEST_F(FileCopyTest, CanBeCancelled) {
    struct Cancelling : DidedStatus {
        Cancelling() : DidedStatus(nullptr, nullptr) {}
        // Throws when first asked, so even a four-byte copy has to ask, and has to let the
        // exception through.
        void ThrowIfCancelling() override { throw CancelException(); }
    } status;
    test::WriteFile(dir_ / "file", "data");
    EXPECT_THROW(CopyFileAndInfo(Spec("file"), Spec("copy"), &status), CancelException);
}

}  // namespace
