#pragma once

#include <cstdint>

#include "platform/calendar.h"

/// A file date: seconds since local midnight of 1 January 2000. Projects store these and compare them for
/// equality, so the conversions are a plain shift and do not depend on the season.
using AFPTime = std::int32_t;

/// The present moment.
AFPTime GetAFP_time();

/// Dates before 1932 and after 2067 give the nearest one that fits.
AFPTime FileTimeToAFPTime(platform::UnixTime time);
platform::UnixTime AFPTimeToFileTime(AFPTime date);

/// The date of a local calendar time.
AFPTime SystemTimeToAFPTime(const platform::CalendarTime& local, bool allow_daylight_saving);
