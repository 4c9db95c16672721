#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/util/afp_time.h"

/// A date as the image tree carries it to the file-system writers. Its text has 19 characters, such as
/// "2004071523595900+04": local standard time, hundredths, and the zone in quarter hours east of UTC.
struct DateText {
    /// UDF's value for a zone that is not known.
    static constexpr int kZoneNotSpecified = -2047;

    platform::CalendarTime calendar;
    int quarter_hours = 0;

    static DateText FromAFPTime(AFPTime date);

    /// Nothing for a text of another length, such as the empty one that stands for no date.
    static std::optional<DateText> Parse(std::string_view text);

    std::string ToString() const;
    platform::UnixTime ToUnixTime() const;

    /// Minutes east of UTC, or `kZoneNotSpecified` when that is more than a day.
    int ZoneMinutes() const;
};

// The two ISO 9660 forms of a date text. Each is "not specified" for a text that is no date.
std::array<std::uint8_t, 17> ToIsoVolumeDate(std::string_view date_text);
std::array<std::uint8_t, 7> ToIsoRecordDate(std::string_view date_text);
