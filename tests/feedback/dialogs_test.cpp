/*
 * Checks alerts and the file chooser, first with nobody to answer and then with a host. Without a
 * host a question counts as declined, its text goes to the diagnostic output, and the chooser
 * gives no file. With one, the test records what was asked and supplies the answer, so both
 * directions can be checked.
 */
#include <gmock/gmock.h>

#include "core/errors/general_messages.h"
#include "core/errors/storage_status.h"
#include "feedback/file_chooser.h"
#include "support/alerts.h"
#include "support/errors.h"
#include "support/files.h"

namespace {

TEST(Alerts, NobodyToAskMeansNo) {
    const test::CapturedDiagnostics trace;
    EXPECT_FALSE(DidedSimpleAlert().AskOkCancel(FreeTextMessage("Erase the disc?"), AlertKind::Warning));
    EXPECT_FALSE(DidedSimpleAlert().AskRetryCancel("No disc", AlertKind::Note));
    EXPECT_EQ(trace.Text(), "Alert: Erase the disc? \nNote: No disc\n");
}

TEST(Alerts, TheHostSeesTheMessagesAndTheirCause) {
    const test::AnsweredAlerts user(AlertAnswer::Accept);
    const DidedMessage messages[] = {msg::kUserCancel, FreeTextMessage("Go on?")};
    DidedSimpleAlert alert;
    EXPECT_TRUE(alert.ConfirmMessages(messages, AlertKind::Note));
    EXPECT_TRUE(alert.AskYesNo(messages[1], AlertKind::Error, {-16019, ErrorFamily::Storage}));
    alert.WaitUntilClosed();

    ASSERT_EQ(user.shown.size(), 2u);
    EXPECT_EQ(user.shown[0].text, "User cancel Go on? ");
    // No cause was passed to `ConfirmMessages`, so the alert carries the code of the first
    // message.
    EXPECT_EQ(user.shown[0].cause.code, msg::kUserCancel.code);
    EXPECT_EQ(user.shown[1].text, "Go on? Unknown error  (FileErr, -16019)");
    EXPECT_EQ(user.shown[1].buttons, AlertButtons::YesNo);
    // With code 0 the text comes back unchanged, although a cause of 5 is passed along.
    EXPECT_EQ(DidedSimpleAlert::TextForCode(0, "alone", {5, ErrorFamily::OS}), "alone");
}

TEST(FileChooser, TurnsTheHostsAnswerIntoFiles) {
    const test::TempDir folder;
    FileChooser chooser;
    EXPECT_FALSE(chooser.GetFile(FileType::WAV));

    ChooserRequest asked;
    std::vector<std::string> answer = {folder / "a.wav", folder / "b.wav", folder / "c.wav"};
    // Both locals are captured by reference: each call overwrites `asked`, and a new value of
    // `answer` counts from the next call on.
    SetChooserHandler([&](const ChooserRequest& request) {
        asked = request;
        return answer;
    });

    chooser.SetMaxFiles(2);
    // Zero does not replace the limit of 2: of the three files answered, the first two are taken.
    chooser.SetMaxFiles(0);
    EXPECT_THAT(chooser.GetFiles(FileFlavor::Of(FileType::WAV)),
                testing::ElementsAre(FileSpec(answer[0]), FileSpec(answer[1])));
    EXPECT_THAT(asked.flavors, testing::ElementsAre(FileFlavor::Of(FileType::WAV), FileFlavor{"All Files"}));

    // Saving takes one file, so the first of the three answers counts.
    EXPECT_EQ(chooser.PutFile("a.wav"), FileSpec(answer[0]));
    EXPECT_THAT(asked.flavors, testing::IsEmpty());

    answer = {"relative"};
    EXPECT_QK_X(chooser.ChooseDirectory(), StorageErr::kVolumeNotFound);
    EXPECT_EQ(asked.title, "Choose Directory");
    // The handler refers to locals of this test and must be gone before they are.
    SetChooserHandler({});
}

}  // namespace
