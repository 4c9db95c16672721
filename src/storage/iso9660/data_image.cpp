#include "storage/iso9660/data_image.h"

#include <algorithm>
#include <limits>

#include "core/errors/file_system_messages.h"
#include "core/errors/qk_x.h"
#include "platform/calendar.h"
#include "storage/iso9660/path_table.h"
#include "storage/iso9660/volume_descriptor.h"

namespace iso9660 {
namespace {

constexpr std::string_view kSelf("\0", 1);
constexpr std::string_view kParent("\1", 1);
constexpr std::string_view kFileVersion = ";1";

/// After the primary descriptor and the terminator.
constexpr std::uint32_t kFirstPathTable = kSystemAreaSectors + 2;

/// A directory record holds the length of its extent in 32 bits.
constexpr std::uint64_t kLargestFile = std::numeric_limits<std::uint32_t>::max();

void SortChildren(DataNode& node) {
    std::ranges::sort(node.children, {}, &DataNode::identifier);
    for (DataNode& child : node.children) SortChildren(child);
}

DirectoryRecord RecordOf(const DataNode& node, std::string identifier, const RecordingDate& date) {
    const std::uint64_t length = node.directory ? std::uint64_t{node.sectors} * kSectorSize : node.size;
    return DirectoryRecord::Of(std::move(identifier), node.extent, static_cast<std::uint32_t>(length), date,
                               node.directory);
}

}  // namespace

DataImage::DataImage(DataNode root, const DataVolume& volume)
    : root_(std::move(root)),
      volume_(volume),
      date_(RecordingDate::At(platform::ToUtcCalendar(volume.date))) {
    root_.directory = true;
    SortChildren(root_);
    ListDirectories();
    const std::vector<PathTableRecord> path_table = PlaceDirectories();
    PlaceFiles(path_table.back().extent + directories_.back().first->sectors);
    WriteFileSystem(path_table);
}

std::vector<PathTableRecord> DataImage::PlaceDirectories() {
    std::vector<PathTableRecord> path_table;
    for (const auto& [directory, parent] : directories_) {
        directory->sectors =
            static_cast<std::uint32_t>(DirectoryExtent(*directory, *directory).size() / kSectorSize);
        path_table.push_back(
            {.parent_number = static_cast<std::uint16_t>(parent + 1),
             .identifier = directory == &root_ ? std::string(kSelf) : directory->identifier});
    }
    path_table_sectors_ =
        SectorsFor(static_cast<std::uint32_t>(PathTableBytes(path_table, std::endian::big).size()));
    std::uint32_t sector = kFirstPathTable + 2 * path_table_sectors_;
    for (std::size_t i = 0; i < directories_.size(); ++i) {
        DataNode& directory = *directories_[i].first;
        directory.extent = path_table[i].extent = sector;
        sector += directory.sectors;
    }
    return path_table;
}

VolumeDescriptorFields DataImage::Primary(std::uint32_t path_table_size) const {
    VolumeDescriptorFields primary;
    primary.header.type = DescriptorType::Primary;
    primary.volume_identifier = std::string_view(volume_.volume_identifier);
    primary.volume_space_size.Set(total_sectors_);
    primary.volume_set_size.Set(1);
    primary.volume_sequence_number.Set(1);
    primary.logical_block_size.Set(kSectorSize);
    primary.path_table_size.Set(path_table_size);
    primary.path_tables.little_endian.Set(kFirstPathTable);
    primary.path_tables.big_endian.Set(kFirstPathTable + path_table_sectors_);
    primary.root.fields = RecordOf(root_, std::string(kSelf), date_).fields;
    primary.publisher_identifier = std::string_view(volume_.publisher_identifier);
    primary.data_preparer_identifier = std::string_view(volume_.data_preparer_identifier);
    primary.application_identifier = std::string_view(volume_.application_identifier);
    primary.copyright_file_identifier = std::string_view(volume_.copyright_file_identifier);
    primary.abstract_file_identifier = std::string_view(volume_.abstract_file_identifier);
    primary.bibliographic_file_identifier = std::string_view(volume_.bibliographic_file_identifier);
    primary.creation_date = primary.modification_date = VolumeDate::At(platform::ToUtcCalendar(volume_.date));
    return primary;
}

void DataImage::WriteFileSystem(const std::vector<PathTableRecord>& path_table) {
    const auto append = [this](std::span<const std::uint8_t> bytes) {
        file_system_.insert(file_system_.end(), bytes.begin(), bytes.end());
        file_system_.resize(RoundUpToMultiple(file_system_.size(), std::size_t{kSectorSize}));
    };
    const std::vector<std::uint8_t> little_endian = PathTableBytes(path_table, std::endian::little);
    file_system_.resize(std::size_t{kSystemAreaSectors} * kSectorSize);
    append(Primary(static_cast<std::uint32_t>(little_endian.size())).ToBytes());
    append(DescriptorHeader{.type = DescriptorType::Terminator}.ToBytes());
    append(little_endian);
    append(PathTableBytes(path_table, std::endian::big));
    for (const auto& [directory, parent] : directories_) {
        append(DirectoryExtent(*directory, *directories_[parent].first));
    }
}

void DataImage::ListDirectories() {
    directories_.emplace_back(&root_, 0);
    std::vector<int> levels{1};
    for (std::size_t i = 0; i < directories_.size(); ++i) {
        for (DataNode& child : directories_[i].first->children) {
            if (!child.directory) continue;
            if (levels[i] == kDeepestLevel) QK_X::Throw(msg::kDirectoriesTooDeep, child.identifier);
            if (directories_.size() == kMostDirectories)
                QK_X::Throw(msg::kFileSystemTooLarge, "more directories than a path table can number");
            directories_.emplace_back(&child, i);
            levels.push_back(levels[i] + 1);
        }
    }
}

void DataImage::PlaceFiles(std::uint32_t sector) {
    for (const auto& [directory, parent] : directories_) {
        for (DataNode& file : directory->children) {
            if (file.directory) continue;
            if (file.size > kLargestFile)
                QK_X::Throw(msg::kFileSystemTooLarge, file.identifier + " is larger than ISO 9660 allows");
            file.extent = sector;
            file.sectors = static_cast<std::uint32_t>(SectorsFor(file.size));
            sector += file.sectors;
        }
    }
    total_sectors_ = sector;
}

std::vector<std::uint8_t> DataImage::DirectoryExtent(const DataNode& directory,
                                                     const DataNode& parent) const {
    std::vector<DirectoryRecord> records{RecordOf(directory, std::string(kSelf), date_),
                                         RecordOf(parent, std::string(kParent), date_)};
    for (const DataNode& child : directory.children) {
        records.push_back(RecordOf(
            child, child.directory ? child.identifier : child.identifier + std::string(kFileVersion), date_));
    }
    return DirectoryBytes(records);
}

}  // namespace iso9660
