#include "storage/iso9660/directory_record.h"

#include <algorithm>
#include <limits>

#include "core/util/arithmetic.h"
#include "core/util/sector.h"
#include "storage/iso9660/format.h"

namespace iso9660 {
namespace {

constexpr int kFirstYear = 1900;

/// A record is padded to an even length after an identifier of even length.
std::size_t PaddingAfter(std::size_t identifier_size) { return identifier_size % 2 == 0 ? 1 : 0; }

bool BeginsWithXaField(std::span<const std::uint8_t> system_use) {
    if (system_use.size() < XaSystemUse::kSize) return false;
    return XaSystemUse::FromBytes(system_use.first<XaSystemUse::kSize>()).signature.View() ==
           XaSystemUse().signature.View();
}

}  // namespace

RecordingDate RecordingDate::At(const platform::CalendarTime& utc) {
    constexpr int kLastYears = 255;
    return {.years_since_1900 = static_cast<std::uint32_t>(std::clamp(utc.year - kFirstYear, 0, kLastYears)),
            .month = static_cast<std::uint32_t>(utc.month),
            .day = static_cast<std::uint32_t>(utc.day),
            .hour = static_cast<std::uint32_t>(utc.hour),
            .minute = static_cast<std::uint32_t>(utc.minute),
            .second = static_cast<std::uint32_t>(utc.second)};
}

std::size_t DirectoryRecord::LengthOf(std::size_t identifier_size, std::size_t system_use_size) {
    return kFixedSize + identifier_size + PaddingAfter(identifier_size) + system_use_size;
}

std::optional<DirectoryRecord> DirectoryRecord::Parse(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kFixedSize) return std::nullopt;
    const auto fields = DirectoryRecordFields::FromBytes(bytes.first<kFixedSize>());
    const std::size_t length = fields.length;
    const std::size_t identifier_size = fields.identifier_length;
    if (length < kFixedSize + identifier_size || length > bytes.size()) return std::nullopt;

    const auto identifier = bytes.subspan(kFixedSize, identifier_size);
    DirectoryRecord record = FromFields(fields, std::string(identifier.begin(), identifier.end()));
    const std::size_t system_use_start =
        std::min(length, kFixedSize + identifier_size + PaddingAfter(identifier_size));
    auto system_use = bytes.subspan(system_use_start, length - system_use_start);
    if (BeginsWithXaField(system_use)) {
        record.xa = XaSystemUse::FromBytes(system_use.first<XaSystemUse::kSize>());
        system_use = system_use.subspan(XaSystemUse::kSize);
    }
    record.system_use.assign(system_use.begin(), system_use.end());
    return record;
}

DirectoryRecord DirectoryRecord::Of(std::string identifier, std::uint32_t extent, std::uint32_t data_length,
                                    const RecordingDate& date, bool directory) {
    DirectoryRecord record{.identifier = std::move(identifier)};
    record.fields.extent.Set(extent);
    record.fields.data_length.Set(data_length);
    record.fields.date = date;
    record.fields.flags = directory ? kDirectoryFlag : 0;
    record.fields.volume_sequence_number.Set(1);
    record.Layout();
    return record;
}

DirectoryRecord DirectoryRecord::FromFields(const DirectoryRecordFields& fields, std::string identifier) {
    return {.fields = fields, .identifier = std::move(identifier)};
}

std::uint32_t DirectoryRecord::Layout(std::uint32_t offset) {
    fields.identifier_length = static_cast<std::uint32_t>(identifier.size());
    fields.length = static_cast<std::uint32_t>(EndOffset());
    return EndOffset(offset);
}

std::uint32_t DirectoryRecord::EndOffset(std::uint32_t offset) const {
    const std::size_t system_use_size = (xa ? XaSystemUse::kSize : 0) + system_use.size();
    return offset + static_cast<std::uint32_t>(LengthOf(identifier.size(), system_use_size));
}

void DirectoryRecord::AppendTo(std::vector<std::uint8_t>& bytes) const {
    const auto append = [&](const auto& part) { bytes.insert(bytes.end(), part.begin(), part.end()); };
    append(fields.ToBytes());
    append(identifier);
    bytes.resize(bytes.size() + PaddingAfter(identifier.size()));
    if (xa) append(xa->ToBytes());
    append(system_use);
}

bool DirectoryRecord::IsDirectory() const { return (fields.flags & kDirectoryFlag) != 0; }

std::int32_t DirectoryRecord::SecondsSince2000() const {
    using Limits = std::numeric_limits<std::int32_t>;
    const RecordingDate& date = fields.date;
    const platform::UnixTime seconds =
        platform::FromUtcCalendar({kFirstYear + static_cast<int>(date.years_since_1900),
                                   static_cast<int>(date.month), static_cast<int>(date.day),
                                   static_cast<int>(date.hour), static_cast<int>(date.minute),
                                   static_cast<int>(date.second)}) -
        platform::FromUtcCalendar({2000, 1, 1, 0, 0, 0});
    return static_cast<std::int32_t>(std::clamp<platform::UnixTime>(seconds, Limits::min(), Limits::max()));
}

std::size_t RecordOffset(std::size_t offset, std::size_t length) {
    return offset % kSectorSize + length > kSectorSize ? RoundUpToMultiple(offset, std::size_t{kSectorSize})
                                                       : offset;
}

std::vector<std::uint8_t> DirectoryBytes(std::span<DirectoryRecord> records) {
    std::vector<std::uint8_t> bytes;
    for (DirectoryRecord& record : records) {
        const std::size_t length = record.Layout();
        bytes.resize(RecordOffset(bytes.size(), length));
        record.AppendTo(bytes);
    }
    bytes.resize(RoundUpToMultiple(bytes.size(), std::size_t{kSectorSize}));
    return bytes;
}

}  // namespace iso9660
