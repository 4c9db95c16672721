#include "storage/disc/iso9660/directory_record.h"

#include <algorithm>
#include <limits>

#include "core/util/byte_order.h"
#include "platform/calendar.h"
#include "storage/disc/iso9660/format.h"

namespace iso9660 {
namespace {

// Offsets. Of a number that is recorded in both byte orders the big-endian half is read.
constexpr std::size_t kLength = 0;
constexpr std::size_t kExtent = 6;
constexpr std::size_t kDataLength = 14;
constexpr std::size_t kDate = 18;
constexpr std::size_t kFlags = 25;
constexpr std::size_t kIdentifierLength = 32;

constexpr int kFirstYear = 1900;

std::int32_t SecondsSince2000(const std::uint8_t* date) {
    using Limits = std::numeric_limits<std::int32_t>;
    const platform::UnixTime seconds =
        platform::FromUtcCalendar({kFirstYear + date[0], date[1], date[2], date[3], date[4], date[5]}) -
        platform::FromUtcCalendar({2000, 1, 1, 0, 0, 0});
    return static_cast<std::int32_t>(std::clamp<platform::UnixTime>(seconds, Limits::min(), Limits::max()));
}

}  // namespace

DirectoryRecord DirectoryRecord::FromFixedPart(std::span<const std::uint8_t, kFixedSize> bytes) {
    return {.length = bytes[kLength],
            .extent = LoadBigEndian<std::uint32_t>(&bytes[kExtent]),
            .data_length = LoadBigEndian<std::uint32_t>(&bytes[kDataLength]),
            .date = SecondsSince2000(&bytes[kDate]),
            .is_directory = (bytes[kFlags] & kDirectoryFlag) != 0,
            .identifier_length = bytes[kIdentifierLength]};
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
