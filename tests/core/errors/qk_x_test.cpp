/*
 * Checks what the exception types carry and what they leave in the diagnostic trace. The fixture
 * captures the trace afresh for each test, so whole texts can be compared.
 */
#include "core/errors/qk_x.h"

#include <cerrno>

#include "core/errors/file_error.h"
#include "core/errors/general_messages.h"
#include "core/errors/trace.h"
#include "support/errors.h"

namespace {

class Exceptions : public testing::Test {
protected:
    test::CapturedDiagnostics trace_;
};

TEST_F(Exceptions, EachLeavesOneTraceLineAndCopiesLeaveNone) {
    const QK_X errors[] = {QK_X(ErrorFamily::OS, 5), QK_X(ErrorFamily::Palette, 1),
                           QK_X(ErrorFamily::DVD, -7, "100%s"), QK_X("text"),
                           QK_X(msg::kUserCancel, "detail")};
    // Copying must add no sixth line to the trace below.
    const QK_X copy = errors[4];

    // The trace shows the number, which what() leaves out, and prints "100%s" as it stands, not as
    // a format.
    EXPECT_EQ(trace_.Text(),
              "EXCEPTION: OS err 5\n"
              "EXCEPTION: Unkown Error 1\n"
              "EXCEPTION: 100%s DVD err -7\n"
              "EXCEPTION: text\n"
              "EXCEPTION: User cancel\n");
    EXPECT_STREQ(errors[0].what(), "OS err");
    // An error made from text alone gets code 2 of the QK family.
    EXPECT_TRUE(errors[3].Is({2, ErrorFamily::QK}));
    EXPECT_TRUE(copy.Is(msg::kUserCancel));
    EXPECT_EQ(copy.GetAdditionalEnglishText(), "detail");
}

TEST_F(Exceptions, ContextIsPutInFront) {
    QK_X error(ErrorFamily::OS, 5);
    // The first context replaces the generic "OS err"; later ones go in front, joined by " : ".
    error.PrependMessage("reading");
    EXPECT_STREQ(error.what(), "reading");
    error.PrependMessage(u"importing");
    EXPECT_STREQ(error.what(), "importing : reading");
    EXPECT_TRUE(error.UseInternalMessage());
}

TEST_F(Exceptions, StatusChecksPassZero) {
    // Zero means success, so these calls must return; an exception would fail the test.
    QK_X::ThrowIfOSErr(0);
    QK_X::ThrowIfStorageError(0);
    QK_X::ThrowEDErr(0, "palette");
    EXPECT_QK_X(QK_X::ThrowIfStorageError(-16019), -16019);
    EXPECT_QK_X(ThrowUnimplemented("Seek"), msg::kUnimplemented);
}

TEST_F(Exceptions, FileErrorKeepsThePathAndItsOwnFamily) {
    try {
        FileError::ThrowWithText(msg::kInternalSoftwareError, "/films/a.mpg");
    } catch (const FileError& error) {
        // The code is that of the message, but the family becomes Storage.
        EXPECT_TRUE(error.Is({msg::kInternalSoftwareError.code, ErrorFamily::Storage}));
        EXPECT_STREQ(error.what(), "Internal Software Error");
        EXPECT_EQ(error.GetPath(), "/films/a.mpg");
    }
}

TEST_F(Exceptions, SystemErrorsAreTracedWithTheirText) {
    PrintSystemError("open", ENOENT);
    // An unknown number has no text, so its line ends right after the space.
    PrintSystemError("open", 9999);
    EXPECT_EQ(trace_.Text(), "open : (2) No such file or directory\nopen : (9999) \n");
}

}  // namespace
