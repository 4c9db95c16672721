/*
 * Builds the directory records and path tables of one naming scheme. The constructor lists the
 * tree level by level and sizes it, the two `Place` methods then assign sectors, and the two
 * `Write` methods come last, since the records hold those sectors. Extents and sizes are kept on
 * the entries, in separate fields for ISO 9660 and Joliet. The order of `directories_` ties it all
 * together: it gives the path table numbers, the places on the disc and the order of writing.
 */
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
#include "storage/iso9660/format.h"
#include "storage/iso9660/path_table.h"
#include "storage/iso9660/ucs2.h"

using Image::DirEntry;

namespace {

// The root counts as level 1.
constexpr int kDeepestIsoLevel = 8;

// The length is given because the one character is a zero, at which a plain literal would end.
constexpr std::string_view kSelfIdentifier("\0", 1);
constexpr std::string_view kParentIdentifier("\1", 1);

constexpr std::size_t kSystemUseSize = 6;

/// The copy management of a DVD's file, which its directory records carry.
std::string SystemUseOf(const DirEntry& entry) {
    std::string bytes(kSystemUseSize, '\0');
    if (const CopyManagement marks = CopyManagementOf(entry); marks.cgms_info != 0) {
        bytes[0] = static_cast<char>(marks.cgms_info);
        bytes[2] = static_cast<char>(marks.protection_system);
    }
    return bytes;
}

// Must count the same system use that `WriteDirectory` attaches, or the directories would outgrow
// the sectors measured for them.
std::size_t RecordLength(std::string_view identifier) {
    return iso9660::DirectoryRecord::LengthOf(identifier.size(), kSystemUseSize);
}

}  // namespace

IsoHierarchy::IsoHierarchy(const DirEntry& root, Kind kind) : kind_(kind) {
    // The root keeps the default parent index 0, which is itself, so its parent record points back
    // at the root.
    directories_.push_back({{root, std::string(kSelfIdentifier)}});
    // The list grows while it is walked, which gives the order by level. An index is used because
    // appending can move the elements. The children must be listed before the directory is
    // measured.
    for (std::size_t i = 0; i < directories_.size(); ++i) {
        ListChildren(i);
        Measure(directories_[i]);
    }
    // Parents are appended in rising order, so the last directory has the highest parent index. It
    // is stored plus one in 16 bits: index 65534 becomes 65535, the last that fits.
    if (directories_.back().parent >= std::numeric_limits<std::uint16_t>::max()) {
        QK_X::Throw(msg::kFileSystemTooLarge, "more directories than a path table can number");
    }
}

void IsoHierarchy::ListChildren(std::size_t index) {
    // The map sorts the children by their recorded names. It would drop a second child with an
    // equal name, so the names within a directory must be distinct by now.
    std::map<std::string, DirEntry> by_identifier;
    for (const DirEntry& child : ChildrenOf(directories_[index].entry)) {
        by_identifier.emplace(IsJoliet() ? iso9660::ToUcs2(child.GetNameJoliet()) : child.GetNameISO9660(),
                              child);
    }

    const int level = directories_[index].level + 1;
    for (const auto& [identifier, entry] : by_identifier) {
        const Child child{entry, identifier};
        if (!entry.GetIsDirectory()) {
            if (IsJoliet()) entry.SetSectorsJoliet(entry.GetSectors());
        } else if (IsJoliet() || level <= kDeepestIsoLevel) {
            directories_.push_back({child, index, level});
        } else {
            // The whole branch is noted as omitted, starting with this directory, and `continue`
            // keeps it out of its parent's records too. A directory at level 8 is kept, one at
            // level 9 is not.
            std::ranges::copy(DirectoriesByLevel(entry), std::back_inserter(omitted_));
            continue;
        }
        // Looked up again by index, since the `push_back` above may have moved the parent.
        directories_[index].children.push_back(child);
    }
}

void IsoHierarchy::Measure(const Directory& directory) {
    std::size_t size = RecordLength(kSelfIdentifier) + RecordLength(kParentIdentifier);
    for (const Child& child : directory.children) {
        const std::size_t length = RecordLength(RecordedIdentifier(child));
        // `RecordOffset` gives the place where the next record starts, so any gap before it counts
        // towards the size.
        size = iso9660::RecordOffset(size, length) + length;
    }
    const auto sectors = static_cast<std::uint32_t>(SectorsFor(size));
    IsJoliet() ? directory.entry.SetSectorsJoliet(sectors) : directory.entry.SetSectors(sectors);
    // Adds to a running total, so each directory must be measured exactly once.
    path_table_bytes_ =
        iso9660::PathTableRecord{.identifier = directory.identifier}.EndOffset(path_table_bytes_);
}

std::uint32_t IsoHierarchy::PathTableSectors() const { return SectorsFor(path_table_bytes_); }

std::uint32_t IsoHierarchy::PathTableSector(std::endian order) const {
    return path_tables_start_ + (order == std::endian::little ? 0 : PathTableSectors());
}

std::uint32_t IsoHierarchy::PlacePathTables(std::uint32_t sector) {
    path_tables_start_ = sector;
    // Two tables of equal size follow each other. If they start at sector 20 and take one sector
    // each, the little-endian one is at 20, the big-endian one at 21, and 22 is the next free
    // sector.
    return sector + 2 * PathTableSectors();
}

std::uint32_t IsoHierarchy::PlaceDirectories(std::uint32_t sector) {
    std::uint32_t number = 0;
    for (const Directory& directory : directories_) {
        IsJoliet() ? directory.entry.SetExtentJoliet(sector) : directory.entry.SetExtent(sector);
        // Numbers start at 1, which matches the `parent + 1` in the path table.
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
    // The version is added when recording and not when sorting, and goes to files alone.
    return child.identifier + (IsJoliet() ? iso9660::ToUcs2(u";1") : ";1");
}

iso9660::DirectoryRecord IsoHierarchy::RecordOf(const DirEntry& entry, std::string_view identifier) const {
    const bool is_directory = entry.GetIsDirectory();
    // A file has the same extent in both hierarchies, so both point at one copy of its data. The
    // length of a directory is counted in whole sectors.
    return iso9660::DirectoryRecord::Of(
        std::string(identifier), is_directory ? ExtentOf(entry) : entry.GetExtent(),
        static_cast<std::uint32_t>(is_directory ? SectorsOf(entry) * kSectorSize : entry.GetCookedSize()),
        iso9660::RecordingDate::FromBytes(ToIsoRecordDate(entry.GetRecordingDate())), is_directory);
}

iso9660::DirectoryRecord IsoHierarchy::RootRecord() const {
    return RecordOf(directories_.front().entry, kSelfIdentifier);
}

void IsoHierarchy::WritePathTables(ImageOutput& output) const {
    std::vector<iso9660::PathTableRecord> records;
    for (const Directory& directory : directories_) {
        records.push_back({.extent = ExtentOf(directory.entry),
                           .parent_number = static_cast<std::uint16_t>(directory.parent + 1),
                           .identifier = directory.identifier});
    }
    // Little-endian goes first, as `PathTableSector` assumes.
    for (const std::endian order : {std::endian::little, std::endian::big}) {
        output.WriteSectors(iso9660::PathTableBytes(records, order));
    }
}

void IsoHierarchy::WriteDirectories(ImageOutput& output) const {
    for (const Directory& directory : directories_) {
        // The records already written elsewhere name this extent, so a directory that would land
        // on another sector stops the image.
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
    std::vector<iso9660::DirectoryRecord> records;
    const auto add = [&](const DirEntry& entry, std::string_view identifier) {
        records.push_back(RecordOf(entry, identifier));
        records.back().system_use = SystemUseOf(entry);
    };
    add(directory.entry, kSelfIdentifier);
    add(directories_[directory.parent].entry, kParentIdentifier);
    for (const Child& child : directory.children) add(child.entry, RecordedIdentifier(child));
    output.WriteSectors(iso9660::DirectoryBytes(records));
}
