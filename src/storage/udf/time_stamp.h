#pragma once

#include "core/util/date_text.h"
#include "storage/udf/field_codec.h"

namespace udf {

/// Minutes east of UTC at `time`, daylight saving included, or `DateText::kZoneNotSpecified`.
int LocalZoneOffset(platform::UnixTime time = platform::Now());
bool IsDaylightTime(platform::UnixTime time = platform::Now());

/// A calendar time and its zone (ECMA-167 1/7.3).
struct TimeStamp {
    static constexpr std::uint8_t kLocalTime = 1;

    std::uint8_t type = kLocalTime;
    int time_zone = 0;  ///< Minutes east of UTC, or `DateText::kZoneNotSpecified`.
    std::uint16_t year = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    std::uint8_t centiseconds = 0;
    std::uint8_t hundreds_of_microseconds = 0;
    std::uint8_t microseconds = 0;

    void Set(const platform::CalendarTime& calendar, int zone_minutes);
    /// Takes the local zone.
    void SetFromTime(platform::UnixTime time);
    void SetTimeZone(int minutes) { time_zone = minutes; }

    /// A stamp without a zone is taken as local time.
    platform::UnixTime ToTime() const;

    void SetDefaults() { *this = {}; }
    void Fields(FieldCodec& codec);
};

}  // namespace udf
