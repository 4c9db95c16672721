#include "storage/iso9660/directory_record.h"

#include <algorithm>
#include <limits>

#include "platform/calendar.h"
#include "storage/iso9660/format.h"

namespace iso9660 {
namespace {

constexpr int kFirstYear = 1900;

std::int32_t SecondsSince2000(const RecordingDate& date) {
    using Limits = std::numeric_limits<std::int32_t>;
    const platform::UnixTime seconds =
        platform::FromUtcCalendar({kFirstYear + static_cast<int>(date.years_since_1900),
                                   static_cast<int>(date.month), static_cast<int>(date.day),
                                   static_cast<int>(date.hour), static_cast<int>(date.minute),
                                   static_cast<int>(date.second)}) -
        platform::FromUtcCalendar({2000, 1, 1, 0, 0, 0});
    return static_cast<std::int32_t>(std::clamp<platform::UnixTime>(seconds, Limits::min(), Limits::max()));
}

}  // namespace

DirectoryRecord DirectoryRecord::FromFixedPart(std::span<const std::uint8_t, kFixedSize> bytes) {
    const auto fields = DirectoryRecordFields::FromBytes(bytes);
    return {.length = static_cast<std::uint8_t>(fields.length),
            .extent = fields.extent.Get(),
            .data_length = fields.data_length.Get(),
            .date = SecondsSince2000(fields.date),
            .is_directory = (fields.flags & kDirectoryFlag) != 0,
            .identifier_length = static_cast<std::uint8_t>(fields.identifier_length)};
}

std::optional<DirectoryRecord> DirectoryRecord::Parse(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kFixedSize) return std::nullopt;
    DirectoryRecord record = FromFixedPart(bytes.first<kFixedSize>());
    if (record.length < kFixedSize + record.identifier_length || record.length > bytes.size())
        return std::nullopt;

    const auto identifier = bytes.subspan(kFixedSize, record.identifier_length);
    record.identifier.assign(identifier.begin(), identifier.end());
    return record;
}

}  // namespace iso9660
