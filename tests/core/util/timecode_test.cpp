/*
 * Checks the conversion between seconds and timecode text in both directions, over drop-frame,
 * plain, film, sample and second notations. Tables of cases give a mode with its text or time, and
 * one loop runs each table. Strict reading, which reports a status, is held apart from the
 * forgiving repair of typed text. The last test covers times that are equal within a tolerance.
 */
#include <cmath>
#include <tuple>

#include "core/util/fuzzy_time.h"
#include "core/util/timecode/timecode_format.h"
#include "core/util/timecode/timecode_parse.h"
#include "core/util/timecode/timecode_util.h"
#include "support/errors.h"

namespace {

TEST(Timecode, IsWrittenAndReadBackInEveryNotation) {
    // Drop-frame skips labels 00 and 01 at each minute but the tenth: frame 1799 is 00;00;59;29,
    // frame 1800 is 00;01;00;02, and frame 17982 lands on 00;10;00;00. Film counts feet and
    // frames, 16 to a foot of 35 mm and 40 of 16 mm, so 24 frames are 01:08. A fraction counts
    // eightieths of a frame: 1.98 s of PAL is 49.5 frames, written 24.40.
    const struct {
        TimecodeMode mode;
        double seconds;
        const char* text;
        bool precise = false;
    } cases[] = {
        {TC_2997_DF, 1799 / kNtscFrameRate, "00;00;59;29"},
        {TC_2997_DF, 1800 / kNtscFrameRate, "00;01;00;02"},
        {TC_2997_DF, 3598 / kNtscFrameRate, "00;02;00;02"},
        {TC_2997_DF, 17982 / kNtscFrameRate, "00;10;00;00"},
        {TC_30_DF, 107892 / 30.0, "01;00;00;00"},
        {TC_2997_NDF, 3603.6, "01:00:00:00"},
        {TC_30_NDF, -1.5, "-00:00:01:15"},
        {TC_PAL, 1.96, "00:00:01:24"},
        {TC_PAL, 1.98, "00:00:01:24.40", true},
        {TC_75, 3661.2, "   61:01:15"},
        {TC_75_ROUNDED, -0.2, "  -00:00:15"},
        {TC_FILM35_24, 1.0, "01:08"},
        {TC_FILM16_25, -2.02, "-01:10.40", true},
        {TC_SAMPLES, 1.5, "72000"},
        {TC_SECONDS, 2, "2.0"},
        {TC_SECONDS, 2.05, "2.0500"},
    };
    for (const auto& [mode, seconds, text, precise] : cases) {
        EXPECT_EQ(SecondsToTCString(seconds, mode, precise, 48000, false), text);
        // The text must lead back to the same time, so a case has to fall on a whole frame or show
        // its fraction.
        EXPECT_NEAR(TCTextToSeconds(text, mode, 48000).seconds, seconds, 1e-9) << text;
    }
    // 1.985 * 25 = 49.625 frames; the part beyond frame 49 shows as a star.
    EXPECT_EQ(SecondsToTimecodeText(1.985, TC_PAL, {.star = true}), "00:00:01:24*");
}

TEST(Timecode, LabelsAreTheFieldsThatTheTextShows) {
    // The sign is not among the labels, so -1.5 s gives 1 second and 15 frames. Film has no clock
    // fields and leaves the labels at their defaults.
    const struct {
        TimecodeMode mode;
        double seconds;
        TimecodeLabels labels;
    } cases[] = {
        {TC_2997_DF, 1800 / kNtscFrameRate, {0, 1, 0, 2, 0, true}},
        {TC_2997_NDF, 3603.6, {1, 0, 0, 0, 0, false}},
        {TC_PAL, 3725.96, {1, 2, 5, 24, 0, false}},
        {TC_30_NDF, -1.5, {0, 0, 1, 15, 0, false}},
        {TC_FILM35_24, 1.0, {}},
    };
    for (const auto& [mode, seconds, expected] : cases) {
        SCOPED_TRACE(SecondsToTCString(seconds, mode));
        const TimecodeLabels labels = SecondsToTimecodeLabels(seconds, mode);
        EXPECT_EQ(std::tie(labels.hours, labels.minutes, labels.seconds, labels.frames, labels.drop_frame),
                  std::tie(expected.hours, expected.minutes, expected.seconds, expected.frames,
                           expected.drop_frame));
    }
    // The half frame of 49.5 is 40 eightieths. The loop above does not compare this field.
    EXPECT_EQ(SecondsToTimecodeLabels(1.98, TC_PAL, {.fraction = true}).sub_frames, 40);
}

TEST(Timecode, EveryDropFrameLabelNamesItsOwnFrame) {
    // The range passes frame 17982, so it takes in the tenth minute, where no label is skipped, as
    // well as minutes that skip two.
    for (int frame = 0; frame < 20'000; ++frame) {
        const std::string text = SecondsToTCString(frame / kNtscFrameRate, TC_2997_DF);
        ASSERT_EQ(std::lround(TCString2Seconds(text, TC_2997_DF) * kNtscFrameRate), frame) << text;
    }
}

TEST(Timecode, WhatCannotBeWrittenIsMarked) {
    // 90,000 seconds are 25 hours, more than the clock notation holds.
    EXPECT_EQ(SecondsToTCString(90'000, TC_PAL), "n/a");
    EXPECT_EQ(SecondsToTCString(NAN, TC_PAL), "n/a");
    EXPECT_EQ(SecondsToTCString(1, TimecodeMode{17}), "n/a");
    EXPECT_EQ(SecondsToTCString(-1e30, TC_FILM16_24), "n/a");
    // The same time is "n/a" in feet but a row of nines in a clock notation.
    EXPECT_EQ(SecondsToTCString(-1e30, TC_PAL), "99:99:99:99");
}

TEST(Timecode, BadTextIsRefusedWithItsReason) {
    using enum TimecodeStatus;
    const struct {
        TimecodeMode mode;
        const char* text;
        TimecodeStatus status;
    } cases[] = {
        {TC_2997_DF, "00;01;00;00", DroppedLabel},
        {TC_PAL, "00:00:01:25", FrameOutOfRange},
        {TC_PAL, "00:00;01:00", Malformed},
        {TC_PAL, "0:0:0:0:0", Malformed},
        {TC_PAL, "1.2:3", Malformed},
        {TC_PAL, "0:0:0:0.0*", Malformed},
        {TC_PAL, "1:-2:3", NegativeField},
        {TC_PAL, "25:00:00:00", Invalid},
        {TC_PAL, "99999999999:0:0:0", Invalid},
        {TC_FILM16_24, "1:2:3:4", Malformed},
        {TimecodeMode{16}, "1", Invalid},
    };
    // The status tells the cause: a label that drop-frame skips, a frame past the rate's last (PAL
    // ends at 24), a broken form, a negative field, or a value or mode that is out of range.
    for (const auto& [mode, text, status] : cases)
        EXPECT_EQ(TCTextToSeconds(text, mode).status, status) << text;
    // This reader moves a skipped label on to frame 2, where the strict one above refuses it.
    EXPECT_EQ(ParseTimecodeFields("00;01;00;00", TC_2997_DF).frames, 2);
}

TEST(Timecode, TypedTextIsSnappedToAFrame) {
    const test::CapturedDiagnostics trace;
    EXPECT_DOUBLE_EQ(TCString2Seconds(" 0: 1: 0: 2", TC_2997_DF), 1800 / kNtscFrameRate);
    // A star reads as half a frame: 25.5 / 25 = 1.02.
    EXPECT_DOUBLE_EQ(TCString2Seconds("1;00*", TC_PAL), 1.02);
    // 24 frames of this mode last 1.001 s, as long as 30 NTSC frames.
    EXPECT_DOUBLE_EQ(TCString2Seconds("1:00", TC_24), 30 / kNtscFrameRate);

    EXPECT_EQ(TryTCString2Seconds("1:25", TC_PAL), std::nullopt);
    // The readings above that succeeded left no line. The text is compared before the next call,
    // which fails on the same input.
    EXPECT_EQ(trace.Text(), "TCString2Seconds: TC 1:25\n");
    EXPECT_QK_X(TCString2Seconds("1:25", TC_PAL), TimecodeStatus::FrameOutOfRange);
}

TEST(Timecode, AHeaderLineNamesTheRate) {
    // The first line names the rate and the second holds the time: 45 frames at 30 a second are
    // 1.5 s. A header without a second line, or with an unknown rate, is invalid.
    const TimeWithRate time = ParseTimecodeWithRateHeader("30 NDF\r\n00:00:01:15");
    EXPECT_EQ(time.mode, TC_30_NDF);
    EXPECT_EQ(time.seconds, 1.5);
    EXPECT_EQ(ParseTimecodeWithRateHeader("PAL").status, TimecodeStatus::Invalid);
    EXPECT_EQ(ParseTimecodeWithRateHeader("PAL-M\n1:00").status, TimecodeStatus::Invalid);
}

TEST(Timecode, LooseTextIsRepaired) {
    // Fields are clamped into range, so 25:61:-3:40 becomes 23:59:00:24. Digits without separators
    // are taken in pairs from the left, and missing fields become zero. The skipped label moves to
    // frame 2 only when both NTSC and drop-frame are set; drop-frame alone just changes the
    // separators.
    const struct {
        const char* typed;
        const char* repaired;
        bool ntsc = false, drop_frame = false, fraction = false;
    } cases[] = {
        {"", ""},
        {"1:2:3:4", "01:02:03:04"},
        {"00000112", "00:00:01:12"},
        {"25:61:-3:40", "23:59:00:24"},
        {"01:02", "01:02:00:00"},
        {"013", "01:03:00:00"},
        {"01:02:03:04.40", "01:02:03:04.40", false, false, true},
        {"00:01:00:00", "00;01;00;02", true, true},
        {"00:01:00:00", "00;01;00;00", false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormaliseTimecodeText(c.typed, c.ntsc, c.drop_frame, c.fraction), c.repaired);
    // With no flag set the rate is 25: 3723 s + 4/25 = 3723.16.
    EXPECT_DOUBLE_EQ(UTimecodeUtil::StringToTimecode("1:2:3:4", false, false, false), 3723.16);
    EXPECT_EQ(UTimecodeUtil::StringToTimecode("", true, true, false), 0);
    EXPECT_EQ(UTimecodeUtil::TimecodeToString(3723, false, false, false), "01:02:03:00");
}

TEST(FuzzyTime, IsEqualWhereTheIntervalsTouch) {
    // The first interval ends at 1.25, where the second begins; the third begins at 1.75. Quarters
    // are exact in binary, so the touching ends compare as equal.
    const FuzzyTime time(1.0, 0.25), touching(1.5, 0.25), later(2.0, 0.25);
    EXPECT_TRUE(time == touching && touching == time && time >= touching && !(time < touching));
    EXPECT_TRUE(time != later && time < later && later > time);
    EXPECT_FALSE(time == FuzzyTime(NAN, 1));
}

}  // namespace
