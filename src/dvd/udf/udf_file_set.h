#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/image/dir_entry.h"

class ImageOutput;

namespace udf {
struct TimeStamp;
}  // namespace udf

/// What UDF records about the directories and files, all together at the start of its partition: the file set
/// descriptor, then for each level of the tree its file entries and its directories' lists of names.
/// Blocks are sectors counted from the start of the partition.
class UdfFileSet {
public:
    /// The file set descriptor and its terminator.
    static constexpr std::uint32_t kDescriptorBlocks = 2;

    /// Lays the file set out for a tree whose entries have their legal names.
    explicit UdfFileSet(const Image::DirEntry& root);

    /// Takes the first free sector and answers the next.
    std::uint32_t Place(std::uint32_t sector);

    std::uint32_t PartitionStart() const { return partition_start_; }
    std::uint32_t DirectoryCount() const { return directory_count_; }
    /// Resource forks count as files.
    std::uint32_t FileCount() const { return file_count_; }
    std::uint64_t NextUniqueId() const;

    /// The files must have been placed.
    void Write(ImageOutput& output) const;

private:
    struct Node {
        Image::DirEntry entry;
        bool is_directory = false;
        std::uint32_t block = 0;  ///< Of its file entry.
        std::uint32_t parent_block = 0;
    };
    using Level = std::vector<Node>;

    Node Allocate(const Image::DirEntry& entry, std::uint32_t parent_block);
    void AllocateNames(const Node& directory);
    Level AllocateChildren(const Level& level);

    void WriteDescriptors(ImageOutput& output) const;
    void WriteEntry(const Node& node, ImageOutput& output) const;
    void WriteNames(const Node& directory, std::span<const Node> children, ImageOutput& output) const;

    std::vector<Level> levels_;  ///< Each holds the children of the one before, in order; the last is empty.
    std::uint32_t block_count_ = kDescriptorBlocks;
    std::uint32_t directory_count_ = 0;
    std::uint32_t file_count_ = 0;
    std::uint32_t partition_start_ = 0;
};

/// The entry's `RecordingDate`, or the present time if it has none.
udf::TimeStamp RecordingTimeOf(const Image::DirEntry& entry);
