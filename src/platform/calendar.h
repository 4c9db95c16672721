#pragma once

#include <string>

#include "platform/clock.h"

namespace platform {

/// A date and a time of day as people write them, in no particular zone. January is month 1.
struct CalendarTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const CalendarTime&) const = default;
};

// A time that the calendar cannot hold is taken as time 0.
CalendarTime ToUtcCalendar(UnixTime time);
CalendarTime ToLocalCalendar(UnixTime time);

// Fields beyond their range carry over. Without `allow_daylight_saving` they are standard time all year.
UnixTime FromUtcCalendar(const CalendarTime& calendar);
UnixTime FromLocalCalendar(const CalendarTime& calendar, bool allow_daylight_saving = true);

/// How many seconds the local zone is east of UTC at `time`, with and without daylight saving.
int LocalUtcOffset(UnixTime time);
int StandardUtcOffset(UnixTime time);

/// The local time in the form "Thu Jul 15 23:59:59 2004", whatever the locale.
std::string FormatLocalTime(UnixTime time);

}  // namespace platform
