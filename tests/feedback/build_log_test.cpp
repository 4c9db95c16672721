/*
 * Checks the text that `BuildLog` leaves in `build.log` between `Open` and `Close`, and what still
 * gets out when no log is open. Clock and time zone are fixed, so the expected text can hold exact
 * times.
 */
#include "feedback/build_log.h"

#include "platform/clock.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/time_zone.h"

namespace {

TEST(BuildLog, KeepsTheLinesWithinItsLevel) {
    const test::TempDir folder;
    const test::ScopedTimeZone zone("Europe/Berlin");
    // 12:00:00 UTC on 15 July 2004, which is 14:00:00 in Berlin's summer time.
    platform::ManualClock clock(1'089'892'800);
    // Missing from the expected text, because opening starts the file afresh.
    test::WriteFile(folder / "build.log", "an earlier build");

    BuildLog::Open(folder.Path());
    const BuildLog summary(BuildLog::kSummary, false, BuildLog::StartJobText());
    BuildLog(BuildLog::kDetail, true, "dropped").Stream() << "dropped too";
    summary.Stream() << BuildLog::Indent(1) << 42 << '\n';
    // In milliseconds: 1 h 2 min 5 s, which gives both the 15:02:05 of the later lines and the
    // elapsed 01:02:05.
    clock.Advance(3'725'000);
    summary.Write(true, "done\n");
    summary.Write(false, BuildLog::EndJobText());
    BuildLog::Close();
    // A second close adds nothing: `Log closed...` is expected once.
    BuildLog::Close();

    EXPECT_EQ(test::ReadTextFile(folder / "build.log"),
              "Log opened...\n"
              "STARTING JOB at Thu Jul 15 14:00:00 2004\n"
              "  42\n"
              "15:02:05 done\n"
              "\n"
              "END OF JOB at Thu Jul 15 15:02:05 2004\n"
              "Job elapsed Time = 01:02:05\n"
              "Log closed...\n");
}

TEST(BuildLog, WhenClosedOnlyItsStreamReachesTheDiagnosticOutput) {
    const test::CapturedDiagnostics trace;
    BuildLog(BuildLog::kSummary, false, "dropped").Stream() << "shown " << 1;
    EXPECT_EQ(trace.Text(), "shown 1");
}

}  // namespace
