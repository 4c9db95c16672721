#include "dvd/udf/iso_hierarchy.h"

#include <algorithm>
#include <limits>
#include <map>

#include "core/errors/file_system_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/trace.h"
#include "core/util/date_text.h"
#include "core/util/sector.h"
#include "dvd/udf/copy_protection.h"
#include "dvd/udf/image_output.h"
#include "dvd/udf/iso_fields.h"
#include "storage/iso9660/directory_record.h"
#include "storage/iso9660/format.h"

using Image::DirEntry;

namespace {

constexpr int kDeepestIsoLevel = 8;

constexpr std::string_view kSelfIdentifier("\0", 1);
constexpr std::string_view kParentIdentifier("\1", 1);

constexpr std::size_t kSystemUseSize = 6;

constexpr std::size_t kPathRecordHeadSize = 8;

/// Both kinds of record are padded to an even length after the identifier.
std::size_t PaddedLength(std::size_t head_size, std::string_view identifier) {
    return RoundUpToMultiple(head_size + identifier.size(), 2);
}

std::size_t RecordLength(std::string_view identifier) {
    return PaddedLength(iso9660::DirectoryRecordFields::kSize, identifier) + kSystemUseSize;
}

/// Where a record begins that is to follow `offset` bytes of its directory: none crosses a sector boundary.
std::size_t RecordStart(std::size_t offset, std::size_t length) {
    return offset % kSectorSize + length > kSectorSize ? RoundUpToMultiple(offset, kSectorSize) : offset;
}

void AppendSystemUse(IsoFields& fields, const DirEntry& entry) {
    std::array<std::uint8_t, kSystemUseSize> bytes{};
    if (const CopyManagement marks = CopyManagementOf(entry); marks.cgms_info != 0) {
        bytes = {marks.cgms_info, 0, marks.protection_system};
    }
    fields.Append(bytes);
}

}  // namespace

IsoHierarchy::IsoHierarchy(const DirEntry& root, Kind kind) : kind_(kind) {
    directories_.push_back({{root, std::string(kSelfIdentifier)}});
    for (std::size_t i = 0; i < directories_.size(); ++i) {
        ListChildren(i);
        Measure(directories_[i]);
    }
    if (directories_.back().parent >= std::numeric_limits<std::uint16_t>::max()) {
        QK_X::Throw(msg::kFileSystemTooLarge, "more directories than a path table can number");
    }
}

void IsoHierarchy::ListChildren(std::size_t index) {
    std::map<std::string, DirEntry> by_identifier;
    for (const DirEntry& child : ChildrenOf(directories_[index].entry)) {
        by_identifier.emplace(IsJoliet() ? ToUcs2(child.GetNameJoliet()) : child.GetNameISO9660(), child);
    }

    const int level = directories_[index].level + 1;
    for (const auto& [identifier, entry] : by_identifier) {
        const Child child{entry, identifier};
        if (!entry.GetIsDirectory()) {
            if (IsJoliet()) entry.SetSectorsJoliet(entry.GetSectors());
        } else if (IsJoliet() || level <= kDeepestIsoLevel) {
            directories_.push_back({child, index, level});
        } else {
            std::ranges::copy(DirectoriesByLevel(entry), std::back_inserter(omitted_));
            continue;
        }
        directories_[index].children.push_back(child);
    }
}

void IsoHierarchy::Measure(const Directory& directory) {
    std::size_t size = RecordLength(kSelfIdentifier) + RecordLength(kParentIdentifier);
    for (const Child& child : directory.children) {
        const std::size_t length = RecordLength(RecordedIdentifier(child));
        size = RecordStart(size, length) + length;
    }
    const auto sectors = static_cast<std::uint32_t>(SectorsFor(size));
    IsJoliet() ? directory.entry.SetSectorsJoliet(sectors) : directory.entry.SetSectors(sectors);
    path_table_bytes_ += static_cast<std::uint32_t>(PaddedLength(kPathRecordHeadSize, directory.identifier));
}

std::uint32_t IsoHierarchy::PathTableSectors() const { return SectorsFor(path_table_bytes_); }

std::uint32_t IsoHierarchy::PathTableSector(std::endian order) const {
    return path_tables_start_ + (order == std::endian::little ? 0 : PathTableSectors());
}

std::uint32_t IsoHierarchy::PlacePathTables(std::uint32_t sector) {
    path_tables_start_ = sector;
    return sector + 2 * PathTableSectors();
}

std::uint32_t IsoHierarchy::PlaceDirectories(std::uint32_t sector) {
    std::uint32_t number = 0;
    for (const Directory& directory : directories_) {
        IsJoliet() ? directory.entry.SetExtentJoliet(sector) : directory.entry.SetExtent(sector);
        directory.entry.SetDirectoryNumber(++number);
        sector += SectorsOf(directory.entry);
    }
    return sector;
}

std::uint32_t IsoHierarchy::ExtentOf(const DirEntry& directory) const {
    return IsJoliet() ? directory.GetExtentJoliet() : directory.GetExtent();
}

std::uint32_t IsoHierarchy::SectorsOf(const DirEntry& directory) const {
    return IsJoliet() ? directory.GetSectorsJoliet() : directory.GetSectors();
}

std::string IsoHierarchy::RecordedIdentifier(const Child& child) const {
    if (child.entry.GetIsDirectory()) return child.identifier;
    return child.identifier + (IsJoliet() ? ToUcs2(u";1") : ";1");
}

void IsoHierarchy::AppendRecord(IsoFields& fields, const DirEntry& entry, std::string_view identifier,
                                std::size_t system_use_size) const {
    const bool is_directory = entry.GetIsDirectory();
    const std::size_t length = PaddedLength(iso9660::DirectoryRecordFields::kSize, identifier);
    iso9660::DirectoryRecordFields record;
    record.length = static_cast<std::uint32_t>(length + system_use_size);
    record.extent.Set(is_directory ? ExtentOf(entry) : entry.GetExtent());
    record.data_length.Set(
        static_cast<std::uint32_t>(is_directory ? SectorsOf(entry) * kSectorSize : entry.GetCookedSize()));
    record.date = iso9660::RecordingDate::FromBytes(ToIsoRecordDate(entry.GetRecordingDate()));
    record.flags = is_directory ? iso9660::kDirectoryFlag : 0;
    record.volume_sequence_number.Set(kOnlyVolume);
    record.identifier_length = static_cast<std::uint32_t>(identifier.size());
    fields.Append(record.ToBytes());
    fields.Text(std::string(identifier), length - iso9660::DirectoryRecordFields::kSize, '\0');
}

void IsoHierarchy::AppendRootRecord(IsoFields& fields) const {
    AppendRecord(fields, directories_.front().entry, kSelfIdentifier, 0);
}

void IsoHierarchy::WritePathTables(ImageOutput& output) const {
    for (const std::endian order : {std::endian::little, std::endian::big}) {
        IsoFields table;
        for (const Directory& directory : directories_) {
            table.Byte(directory.identifier.size());
            table.Zeros(1);  // No extended attribute record.
            table.Number(ExtentOf(directory.entry), order);
            table.Number(static_cast<std::uint16_t>(directory.parent + 1), order);
            table.Text(directory.identifier, PaddedLength(0, directory.identifier), '\0');
        }
        output.WriteSectors(table.Bytes());
    }
}

void IsoHierarchy::WriteDirectories(ImageOutput& output) const {
    for (const Directory& directory : directories_) {
        if (const DirEntry& entry = directory.entry; output.Sector() != ExtentOf(entry)) {
            DebugPrintf(
                "UDFBuilder::addDirectoryEntriesAtLevel() - Directory mismatch, current pos = %u Current "
                "extent = %u File = %s\n",
                output.Sector(), ExtentOf(entry), entry.GetFullPathName().c_str());
            QK_X::Throw(msg::kInternalSoftwareError);
        }
        WriteDirectory(directory, output);
    }
}

void IsoHierarchy::WriteDirectory(const Directory& directory, ImageOutput& output) const {
    IsoFields records;
    const auto append = [&](const DirEntry& entry, std::string_view identifier) {
        const std::size_t offset = records.Bytes().size();
        records.Zeros(RecordStart(offset, RecordLength(identifier)) - offset);
        AppendRecord(records, entry, identifier, kSystemUseSize);
        AppendSystemUse(records, entry);
    };
    append(directory.entry, kSelfIdentifier);
    append(directories_[directory.parent].entry, kParentIdentifier);
    for (const Child& child : directory.children) append(child.entry, RecordedIdentifier(child));
    output.WriteSectors(records.Bytes());
}
