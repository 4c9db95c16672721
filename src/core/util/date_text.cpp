/*
 * Converts between the 19-character date text, calendar fields with a zone, Unix time and two
 * binary date forms. The calendar fields hold local time, so the zone is added when a date is made
 * from an instant and subtracted on the way back to one. Both ISO writers read their text through
 * Parse, and a text it rejects leaves their initial bytes in place.
 */
#include "core/util/date_text.h"

#include <algorithm>
#include <cstdlib>

#include "core/util/string_printf.h"
#include "core/util/string_utils.h"

namespace {

constexpr std::size_t kLength = 19;
constexpr std::size_t kDigits = 16;
constexpr int kMinutesPerQuarterHour = 15;
constexpr int kSecondsPerQuarterHour = 15 * 60;
constexpr int kMinutesPerDay = 24 * 60;
constexpr int kFirstIsoYear = 1900;

}  // namespace

DateText DateText::FromAFPTime(AFPTime date) {
    const platform::UnixTime time = AFPTimeToFileTime(date);
    // An offset between two quarter hours is cut towards zero, and the cut value also shifts the
    // calendar, so the fields and the zone agree. 19800 seconds give 22.
    const int quarter_hours = platform::StandardUtcOffset(time) / kSecondsPerQuarterHour;
    return {platform::ToUtcCalendar(time + quarter_hours * kSecondsPerQuarterHour), quarter_hours};
}

std::optional<DateText> DateText::Parse(std::string_view text) {
    if (text.size() != kLength) return std::nullopt;
    const auto number = [text](std::size_t at, std::size_t length = 2) -> int {
        return StringUtils::ToLong(text.substr(at, length));
    };
    // The hundredths at 14 and 15 are skipped.
    const int sign = text[kDigits] == '+' ? 1 : -1;
    return DateText{{number(0, 4), number(4), number(6), number(8), number(10), number(12)},
                    sign * number(kDigits + 1)};
}

std::string DateText::ToString() const {
    return StringPrintf("%04d%02d%02d%02d%02d%02d00%+03d", calendar.year, calendar.month, calendar.day,
                        calendar.hour, calendar.minute, calendar.second, quarter_hours);
}

platform::UnixTime DateText::ToUnixTime() const {
    return platform::FromUtcCalendar(calendar) - quarter_hours * kSecondsPerQuarterHour;
}

int DateText::ZoneMinutes() const {
    const int minutes = quarter_hours * kMinutesPerQuarterHour;
    // 96 quarter hours make 1440 minutes and still count; 97 do not.
    return std::abs(minutes) <= kMinutesPerDay ? minutes : kZoneNotSpecified;
}

std::array<std::uint8_t, 17> ToIsoVolumeDate(std::string_view date_text) {
    std::array<std::uint8_t, 17> bytes{};
    std::fill_n(bytes.begin(), kDigits, '0');
    if (const auto date = DateText::Parse(date_text)) {
        std::copy_n(date_text.begin(), kDigits, bytes.begin());
        // A western zone is stored in two's complement: -20 becomes 236.
        bytes.back() = static_cast<std::uint8_t>(date->quarter_hours);
    }
    return bytes;
}

std::array<std::uint8_t, 7> ToIsoRecordDate(std::string_view date_text) {
    std::array<std::uint8_t, 7> bytes{};
    if (const auto date = DateText::Parse(date_text)) {
        const auto [year, month, day, hour, minute, second] = date->calendar;
        // 2004 is stored as 104.
        const int fields[] = {year - kFirstIsoYear, month, day, hour, minute, second, date->quarter_hours};
        std::ranges::transform(fields, bytes.begin(),
                               [](int field) { return static_cast<std::uint8_t>(field); });
    }
    return bytes;
}
