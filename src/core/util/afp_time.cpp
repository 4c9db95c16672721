/*
 * Converts between Unix time and a signed 32-bit count of seconds by subtracting or adding one
 * fixed epoch.
 */
#include "core/util/afp_time.h"

#include <algorithm>
#include <limits>

namespace {

platform::UnixTime Epoch() {
    // Computed once, so all conversions in a run shift by the same amount.
    static const platform::UnixTime epoch = platform::FromLocalCalendar({.year = 2000});
    return epoch;
}

}  // namespace

AFPTime GetAFP_time() { return FileTimeToAFPTime(platform::Now()); }

AFPTime FileTimeToAFPTime(platform::UnixTime time) {
    const platform::UnixTime earliest = AFPTimeToFileTime(std::numeric_limits<AFPTime>::min());
    const platform::UnixTime latest = AFPTimeToFileTime(std::numeric_limits<AFPTime>::max());
    // The clamp must precede the cast, since a time out of range would not survive the narrowing.
    return static_cast<AFPTime>(std::clamp(time, earliest, latest) - Epoch());
}

platform::UnixTime AFPTimeToFileTime(AFPTime date) { return Epoch() + date; }

AFPTime SystemTimeToAFPTime(const platform::CalendarTime& local, bool allow_daylight_saving) {
    return FileTimeToAFPTime(platform::FromLocalCalendar(local, allow_daylight_saving));
}
