#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "storage/iso9660/directory_record.h"
#include "storage/iso9660/path_table.h"
#include "storage/iso9660/volume_descriptor.h"

/// A data disc of ISO 9660 alone, in sectors of 2,048 bytes: the system area, the primary descriptor and the
/// terminator, the two path tables, the directories in the order of the path table, and then the files,
/// each from a sector of its own, in that order too.
namespace iso9660 {

/// A folder or file of the image.
struct DataNode {
    /// As it is recorded, a file's without its version; the writer checks nothing of it.
    std::string identifier;
    bool directory = false;
    std::uint64_t size = 0;  ///< Of a file, in bytes; a folder's follows from its records.
    std::vector<DataNode> children;
    /// The caller's own number for the node, which the layout keeps.
    std::size_t source = 0;

    // Given by the layout.
    std::uint32_t extent = 0;
    std::uint32_t sectors = 0;
};

/// The texts of the primary descriptor, in the characters that its fields allow.
struct DataVolume {
    std::string volume_identifier;
    std::string publisher_identifier;
    std::string data_preparer_identifier;
    std::string application_identifier;
    std::string copyright_file_identifier;
    std::string abstract_file_identifier;
    std::string bibliographic_file_identifier;
    /// Of the volume, and of every file and folder.
    platform::UnixTime date = 0;
};

class DataImage {
public:
    /// The deepest a folder may lie, the root being at level 1.
    static constexpr int kDeepestLevel = 8;
    /// The most folders that a path table can number.
    static constexpr std::size_t kMostDirectories = 0xFFFF;

    /// Lays `root` out, a tree that fits the limits above: its children, in any order, are sorted by
    /// their identifiers, and every node gets its extent.
    DataImage(DataNode root, const DataVolume& volume);

    const DataNode& Root() const { return root_; }
    std::uint32_t TotalSectors() const { return total_sectors_; }
    /// Every sector before the first file's, the system area's zeros included.
    std::span<const std::uint8_t> FileSystem() const { return file_system_; }

private:
    void ListDirectories();
    /// Answers the path table, with the extents.
    std::vector<PathTableRecord> PlaceDirectories();
    void PlaceFiles(std::uint32_t sector);
    VolumeDescriptorFields Primary(std::uint32_t path_table_size) const;
    void WriteFileSystem(const std::vector<PathTableRecord>& path_table);
    std::vector<std::uint8_t> DirectoryExtent(const DataNode& directory, const DataNode& parent) const;

    DataNode root_;
    DataVolume volume_;
    RecordingDate date_;
    std::uint32_t path_table_sectors_ = 0;  ///< Of each copy.
    /// In the order of the path table, each with the index of its parent.
    std::vector<std::pair<DataNode*, std::size_t>> directories_;
    std::vector<std::uint8_t> file_system_;
    std::uint32_t total_sectors_ = 0;
};

}  // namespace iso9660
