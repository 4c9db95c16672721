#include "storage/udf/time_stamp.h"

#include <cstdlib>

namespace udf {
namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kMinutesPerDay = 24 * 60;
constexpr platform::UnixTime kNoTime = -1;

// The zone is a signed number in the low 12 bits of a word whose other bits hold the type.
constexpr int kZoneBits = 12;
constexpr int kZoneMask = (1 << kZoneBits) - 1;
constexpr int kZoneSignBit = 1 << (kZoneBits - 1);

}  // namespace

int LocalZoneOffset(platform::UnixTime time) {
    const int minutes = platform::LocalUtcOffset(time) / kSecondsPerMinute;
    return time == kNoTime || std::abs(minutes) > kMinutesPerDay ? DateText::kZoneNotSpecified : minutes;
}

bool IsDaylightTime(platform::UnixTime time) {
    return platform::LocalUtcOffset(time) != platform::StandardUtcOffset(time);
}

void TimeStamp::Set(const platform::CalendarTime& calendar, int zone_minutes) {
    *this = {.type = type,
             .time_zone = zone_minutes,
             .year = static_cast<std::uint16_t>(calendar.year),
             .month = static_cast<std::uint8_t>(calendar.month),
             .day = static_cast<std::uint8_t>(calendar.day),
             .hour = static_cast<std::uint8_t>(calendar.hour),
             .minute = static_cast<std::uint8_t>(calendar.minute),
             .second = static_cast<std::uint8_t>(calendar.second)};
}

void TimeStamp::SetFromTime(platform::UnixTime time) {
    Set(platform::ToLocalCalendar(time), LocalZoneOffset(time));
}

platform::UnixTime TimeStamp::ToTime() const {
    const platform::CalendarTime calendar{year, month, day, hour, minute, second};
    if (time_zone == DateText::kZoneNotSpecified) return platform::FromLocalCalendar(calendar);
    return platform::FromUtcCalendar(calendar) - time_zone * kSecondsPerMinute;
}

void TimeStamp::Fields(FieldCodec& codec) {
    auto type_and_zone = static_cast<std::uint16_t>(type << kZoneBits | (time_zone & kZoneMask));
    codec(type_and_zone, year, month, day, hour, minute, second, centiseconds, hundreds_of_microseconds,
          microseconds);
    type = static_cast<std::uint8_t>(type_and_zone >> kZoneBits);
    time_zone = ((type_and_zone & kZoneMask) ^ kZoneSignBit) - kZoneSignBit;
}

}  // namespace udf
