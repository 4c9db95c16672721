/*
 * Checks the conversions between Unix time, AFP time and the date texts and records of disc file
 * systems. The tests set the time zone, and where needed the clock, through scoped helpers, so
 * results do not depend on the machine.
 */
#include <limits>

#include <gmock/gmock.h>

#include "core/util/date_text.h"
#include "support/time_zone.h"

namespace {

constexpr platform::UnixTime kJanuary = 1'074'168'000;  // 15 January 2004, 12:00 UTC
constexpr platform::UnixTime kJuly = 1'089'892'800;     // 15 July 2004, 12:00 UTC

TEST(FileDates, DoNotMoveWithTheSeason) {
    const test::ScopedTimeZone zone("Europe/Berlin");
    // Makes sure the zone is really in effect; without summer time the checks below would prove
    // nothing.
    ASSERT_EQ(platform::LocalUtcOffset(kJuly), 7200);

    for (const auto time : {kJanuary, kJuly}) EXPECT_EQ(AFPTimeToFileTime(FileTimeToAFPTime(time)), time);
    // The flag marks summer time: 14:00 with it and 13:00 without it are the same moment.
    EXPECT_EQ(SystemTimeToAFPTime({2004, 7, 15, 14}, true), FileTimeToAFPTime(kJuly));
    EXPECT_EQ(SystemTimeToAFPTime({2004, 7, 15, 13}, false), FileTimeToAFPTime(kJuly));
}

TEST(FileDates, SaturateAtTheEndsOfTheirRange) {
    EXPECT_EQ(FileTimeToAFPTime(std::numeric_limits<platform::UnixTime>::min()),
              std::numeric_limits<AFPTime>::min());
    EXPECT_EQ(FileTimeToAFPTime(kJuly * 10), std::numeric_limits<AFPTime>::max());
}

TEST(DateText, IsStandardTimeAllYear) {
    const struct {
        const char* zone;
        platform::UnixTime time;
        const char* text;
    } cases[] = {
        {"Europe/Berlin", kJanuary, "2004011513000000+04"},
        {"Europe/Berlin", kJuly, "2004071513000000+04"},
        {"America/Los_Angeles", kJuly, "2004071504000000-32"},
        {"UTC", kJuly, "2004071512000000+00"},
    };
    for (const auto& [name, time, text] : cases) {
        const test::ScopedTimeZone zone(name);
        const platform::ManualClock clock(time);
        // The text ends in the zone as quarter hours from UTC, +04 being one hour. Berlin's July
        // noon UTC reads 13:00, not 14:00, as summer time is left out.
        EXPECT_EQ(DateText::FromAFPTime(GetAFP_time()).ToString(), text);
        EXPECT_EQ(DateText::Parse(text)->ToUnixTime(), time);
    }
}

TEST(DateText, GivesTheFormsOfTheFileSystems) {
    // The record counts years from 1900, so 2004 is 104.
    EXPECT_THAT(ToIsoRecordDate("2004071523595900+04"), testing::ElementsAre(104, 7, 15, 23, 59, 59, 4));
    EXPECT_THAT(ToIsoRecordDate(""), testing::Each(0));
    EXPECT_THAT(ToIsoVolumeDate("2004071523595900-08"),
                testing::ElementsAreArray(std::u8string_view(u8"2004071523595900\xF8")));
    // The literal's closing null is compared too, as the zone byte after sixteen digits.
    EXPECT_THAT(ToIsoVolumeDate(""), testing::ElementsAreArray("0000000000000000"));
    EXPECT_EQ(DateText::Parse("2004071523595900-08")->ZoneMinutes(), -120);
    EXPECT_EQ(DateText::Parse("2004071523595900+99")->ZoneMinutes(), DateText::kZoneNotSpecified);
}

}  // namespace
