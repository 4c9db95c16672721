/*
 * Checks the debug log file and its wrapping, the saved preferences, and the tickler that hands
 * progress to a host and learns of cancelling from it. The log and the preferences live in inner
 * blocks, since their files are read only after the objects are destroyed.
 */
#include "feedback/debug_log_file.h"

#include <gmock/gmock.h>

#include "core/errors/cancel_exception.h"
#include "feedback/debug_preferences.h"
#include "feedback/dided_status_tickler.h"
#include "platform/clock.h"
#include "support/files.h"

namespace {

using testing::HasSubstr;

TEST(DebugLogFile, TakesStatusTextsAndWrapsAtItsLimit) {
    const test::TempDir folder;
    // 86400 s lead to day 02 and 3723 s are 1 h 2 min 3 s, hence `02/01:02:03.000`.
    const platform::ManualClock clock(86400 + 3723);
    {
        // With `false` and no file there yet, none is created and the log pointer stays null.
        const CDebugLogFile not_created(folder / "log", 0, 0, false);
        EXPECT_EQ(CDebugLogFile::GetLogFP(), nullptr);
    }
    {
        const CDebugLogFile log(folder / "log", 0, 0, true);
        DidedStatus().SetStatusMessage("Preroll");
        CDebugLogFile::WriteNamedValue("speed", 4);
    }
    EXPECT_EQ(test::ReadTextFile(folder / "log"),
              "02/01:02:03.000: Preroll\n02/01:02:03.000: speed: 4\n----end of log----");
    {
        // The same `false` does open a log here, because the block before has left the file.
        const CDebugLogFile log(folder / "log", 100, 1000, false);
        CDebugLogFile::WriteLine(std::string(900, 'x'));
        CDebugLogFile::WriteLine("next");
    }
    // After the long line the log goes on at offset 100 instead of at the start of the file. The
    // new line and the end mark overwrite some of the x's, and the rest of them stay behind the
    // mark.
    EXPECT_THAT(test::ReadTextFile(folder / "log").substr(100),
                testing::StartsWith("02/01:02:03.000: next\n----end of log----xx"));
}

TEST(DebugPreferences, AreSavedAsATree) {
    const test::TempDir folder;
    {
        DebugPreferences preferences(folder / "prefs");
        preferences.log_level = 3;
    }
    EXPECT_THAT(test::ReadTextFile(folder / "prefs"),
                testing::AllOf(HasSubstr("Version = 8"), HasSubstr("LogLevel = 3")));
}

TEST(DidedStatusTickler, PassesProgressOnAndCancelsUnlessThatIsDisabled) {
    struct Host : TickleImplBase {
        void Tickle() override {}
        void Tickle(double fraction) override { done = fraction; }
        void Message(const std::u16string&) override {}
        double done = 0;
    } host;
    DidedStatusTickler status{Tickler(&host)};
    status.SetTotalSize(200);
    status.SetCurrentPosition(50);
    EXPECT_DOUBLE_EQ(host.done, 0.25);

    host.SetCancelled();
    EXPECT_THROW(status.ThrowIfCancelling(), CancelException);
    // The host is still cancelled, but disabling takes precedence and nothing is thrown.
    status.IsCancelDisabled(true);
    EXPECT_NO_THROW(status.ThrowIfCancelling());
}

}  // namespace
