/*
 * Converts between UTC seconds and calendar fields through the C library's `std::tm`, which counts
 * years from 1900 and months from 0. Readers of a time go through `BreakDown`, and the two
 * `From...` functions go back through `ToFields`.
 */
#include "platform/calendar.h"

#include <ctime>

namespace platform {
namespace {

constexpr int kFirstYear = 1900;

// When `convert` answers null, as for a year too large for `tm_year`, the fields are those of time
// 0.
std::tm BreakDown(UnixTime time, std::tm* (*convert)(const std::time_t*, std::tm*)) {
    std::time_t value = time;
    std::tm fields{};
    if (!convert(&value, &fields)) {
        value = 0;
        convert(&value, &fields);
    }
    return fields;
}

CalendarTime ToCalendar(const std::tm& t) {
    return {t.tm_year + kFirstYear, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

std::tm ToFields(const CalendarTime& calendar) {
    return {.tm_sec = calendar.second,
            .tm_min = calendar.minute,
            .tm_hour = calendar.hour,
            .tm_mday = calendar.day,
            .tm_mon = calendar.month - 1,
            .tm_year = calendar.year - kFirstYear};
}

}  // namespace

CalendarTime ToUtcCalendar(UnixTime time) { return ToCalendar(BreakDown(time, gmtime_r)); }

CalendarTime ToLocalCalendar(UnixTime time) { return ToCalendar(BreakDown(time, localtime_r)); }

UnixTime FromUtcCalendar(const CalendarTime& calendar) {
    std::tm fields = ToFields(calendar);
    return timegm(&fields);
}

UnixTime FromLocalCalendar(const CalendarTime& calendar, bool allow_daylight_saving) {
    std::tm fields = ToFields(calendar);
    // -1 lets `mktime` decide whether daylight saving applies; 0 declares the fields standard
    // time.
    fields.tm_isdst = allow_daylight_saving ? -1 : 0;
    return std::mktime(&fields);
}

int LocalUtcOffset(UnixTime time) { return static_cast<int>(BreakDown(time, localtime_r).tm_gmtoff); }

int StandardUtcOffset(UnixTime time) {
    const std::tm local = BreakDown(time, localtime_r);
    if (local.tm_isdst <= 0) return static_cast<int>(local.tm_gmtoff);
    const CalendarTime calendar = ToCalendar(local);
    // The same fields are read once as UTC and once as standard time. In New York in July, 08:00
    // gives 08:00 UTC less 13:00 UTC, so -18000.
    return static_cast<int>(FromUtcCalendar(calendar) - FromLocalCalendar(calendar, false));
}

std::string FormatLocalTime(UnixTime time) {
    const std::tm local = BreakDown(time, localtime_r);
    char line[sizeof "Thu Jul 15 23:59:59 2004\n"];
    if (!asctime_r(&local, line)) return {};
    std::string text = line;
    // Drops the line end that `asctime_r` writes.
    text.pop_back();
    return text;
}

}  // namespace platform
