/*
 * Numbers the blocks of the UDF file set when it is constructed and writes them in the same order
 * later. The tree is walked level by level: first the file entries of a level, then the name lists
 * of its directories, then the next level. Entries refer to each other by block number, so the
 * constructor and Write must stay in step; a block added to one alone would shift every reference
 * behind it. Place only fixes where block 0 lies on the disc, and file data is turned from sectors
 * into blocks by subtracting that start.
 */
#include "dvd/udf/udf_file_set.h"

#include <algorithm>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/trace.h"
#include "core/util/sector.h"
#include "dvd/udf/copy_protection.h"
#include "dvd/udf/directory_tree.h"
#include "dvd/udf/forks.h"
#include "dvd/udf/image_output.h"
#include "storage/udf/extended_attributes.h"
#include "storage/udf/file_descriptors.h"

using Image::DirEntry;
using namespace udf;

namespace {

// Blocks 0 and 1 hold the file set descriptor and its terminator, so the root's entry is block 2.
constexpr std::uint32_t kRootBlock = UdfFileSet::kDescriptorBlocks;

// The identifiers from 1 to 15 are reserved, and 0 is the root's.
constexpr std::uint64_t kFirstUniqueId = 16;

constexpr std::uint32_t kNobody = 0xFFFFFFFF;
// Permissions take five bits each for others, group and owner. Read is 4 and search is 1, so 4 in
// all three groups gives 0x1084, and 5 gives 0x14A5.
constexpr std::uint32_t kAllMayRead = 0x1084;
constexpr std::uint32_t kAllMayReadAndSearch = 0x14A5;
constexpr std::uint32_t kAllMayDoAnything = 0x7FFF;

constexpr std::size_t kFreeAttributeSpace = 52;

// Every extent of a file but its last is whole blocks.
constexpr std::uint64_t kLongestExtent = ExtentLength::kLongest / kSectorSize * kSectorSize;

// No two nodes share a block, so the identifiers are distinct: the root in block 2 gets 0, and an
// entry in block 5 gets 21.
std::uint64_t UniqueIdOf(std::uint32_t block) { return block == kRootBlock ? 0 : kFirstUniqueId + block; }

long_ad EntryAt(std::uint32_t block) { return {{kSectorSize}, {block}}; }

FileIdentifierDesc IdentifierOf(const DirEntry& entry) { return FileIdentifierDesc({entry.GetNameUDF()}); }

// Splits a run of contiguous data into descriptors. With a limit of 2^30 - 1 bytes and sectors of
// 2048, a file of 2^30 bytes at block 100 becomes 1,073,739,776 bytes at block 100 and 2048 bytes
// at block 524,387. The loop tests its condition last, so an empty file still gets one extent, of
// length 0.
std::vector<short_ad> ExtentsOf(std::uint64_t size, std::uint32_t block) {
    std::vector<short_ad> extents;
    do {
        const auto length = static_cast<std::uint32_t>(std::min(size, kLongestExtent));
        extents.push_back({{length}, block});
        block += length / kSectorSize;
        size -= length;
    } while (size > 0);
    return extents;
}

/// An entry for the `size` bytes from `data_block` on.
FileEntry EntryFor(const DirEntry& source, FileType type, std::uint64_t size, std::uint32_t data_block) {
    // Holds what directories and both kinds of fork have in common. The callers add permissions
    // and, where needed, links and attributes; WriteEntry adds the unique identifier.
    FileEntry entry;
    entry.icb_tag.file_type = type;
    entry.icb_tag.flags = ICBTag::kNonRelocatable | ICBTag::kArchive | ICBTag::kContiguous;
    entry.uid = entry.gid = kNobody;
    entry.information_length = size;
    entry.logical_blocks_recorded = SectorsFor(size);
    entry.access_time = entry.modification_time = entry.attribute_time = RecordingTimeOf(source);
    entry.allocation_descriptors.Set(ExtentsOf(size, data_block));
    return entry;
}

// The attributes are built before the header, which must state where they end. There are no
// application attributes, so their location is simply the end of the implementation ones, counted
// from the start of the header.
Bytes ExtendedAttributes(std::uint32_t block, std::optional<CopyManagement> marks) {
    Bytes attributes = FreeSpaceAttribute(kFreeAttributeSpace).Write();
    if (marks) {
        CGMSAttribute cgms;
        cgms.cgms_info = marks->cgms_info;
        cgms.protection_system_info = marks->protection_system;
        FieldCodec::Appending(attributes)(cgms.Write());
    }

    ExtendedAttrHeaderDesc header;
    header.implementation_attributes_location = header.kSize;
    header.application_attributes_location = header.kSize + static_cast<std::uint32_t>(attributes.size());
    Bytes all = header.Write(block);
    FieldCodec::Appending(all)(attributes);
    return all;
}

// Uses the size and extent that AllocateNames stored in the entry. That extent is already a block
// number, so the start of the partition is not subtracted as it is for files.
FileEntry DirectoryEntry(const DirEntry& directory, std::uint32_t block) {
    FileEntry entry =
        EntryFor(directory, FileType::Directory, directory.GetDirectorySizeUDF(), directory.GetExtentUDF());
    entry.permissions = kAllMayReadAndSearch;
    entry.link_count = static_cast<std::uint16_t>(directory.GetLinkCount());
    // An AV directory carries a default CopyManagement, while any other directory gets no copy
    // attribute at all.
    entry.extended_attributes =
        ExtendedAttributes(block, directory.GetIsAV() ? std::optional(CopyManagement()) : std::nullopt);
    return entry;
}

// GetExtent is a sector of the disc: with the partition at 270, a file at sector 400 starts in
// block 130.
FileEntry DataForkEntry(const DirEntry& file, std::uint32_t block, std::uint32_t partition_start) {
    FileEntry entry =
        EntryFor(file, FileType::File, file.GetCookedSize(), file.GetExtent() - partition_start);
    entry.permissions = kAllMayRead;
    entry.link_count = 1;
    entry.extended_attributes = ExtendedAttributes(block, CopyManagementOf(file));
    // Allocate reserved the block after the file's own for the entry of its resource fork.
    if (file.GetResourceSize() != 0) entry.extended_attribute_icb = EntryAt(block + 1);
    return entry;
}

// The recorded size is that of whole sectors, not the fork's exact byte count.
FileEntry ResourceForkEntry(const DirEntry& file, std::uint32_t partition_start) {
    FileEntry entry =
        EntryFor(file, FileType::ExtendedAttributes, std::uint64_t{ResourceForkSectors(file)} * kSectorSize,
                 file.GetResourceExtent() - partition_start);
    entry.permissions = kAllMayDoAnything;
    return entry;
}

}  // namespace

TimeStamp RecordingTimeOf(const DirEntry& entry) {
    auto date = DateText::Parse(entry.GetRecordingDate());
    // A date that cannot be parsed counts as missing.
    if (!date) date = DateText::FromAFPTime(GetAFP_time());
    TimeStamp stamp;
    stamp.Set(date->calendar, date->ZoneMinutes());
    return stamp;
}

// Breadth first, with the root as its own parent. For a root that holds a plain file and an empty
// directory, with name lists of one sector each, the root's entry is block 2, its names block 3,
// the children blocks 4 and 5, and the directory's names block 6. The loop leaves an empty level
// at the end, which Write needs as its stop.
UdfFileSet::UdfFileSet(const DirEntry& root) {
    levels_.push_back({Allocate(root, kRootBlock)});
    while (!levels_.back().empty()) {
        for (const Node& node : levels_.back()) {
            if (node.is_directory) AllocateNames(node);
        }
        levels_.push_back(AllocateChildren(levels_.back()));
    }
}

UdfFileSet::Node UdfFileSet::Allocate(const DirEntry& entry, std::uint32_t parent_block) {
    const bool is_directory = entry.GetIsDirectory();
    const Node node{entry, is_directory, block_count_, parent_block};
    // A file with a resource fork takes two adjacent blocks and also counts as two files.
    const std::uint32_t entries = !is_directory && entry.GetResourceSize() != 0 ? 2 : 1;
    block_count_ += entries;
    (is_directory ? directory_count_ : file_count_) += entries;
    return node;
}

// Adds up what WriteNames will emit, namely a nameless identifier for the parent and one for each
// child; the two methods must agree or the directory's size is wrong. The link count starts at 1
// and grows with each subdirectory, whose parent identifier points back here, so two
// subdirectories make 3.
void UdfFileSet::AllocateNames(const Node& directory) {
    std::size_t size = FileIdentifierDesc().Size();
    std::uint32_t links = 1;
    for (const DirEntry& child : ChildrenOf(directory.entry)) {
        size += IdentifierOf(child).Size();
        if (child.GetIsDirectory()) ++links;
    }

    const DirEntry& entry = directory.entry;
    entry.SetDirectoryNumberUDF(directory.block);
    entry.SetLinkCount(links);
    entry.SetDirectorySizeUDF(static_cast<std::uint32_t>(size));
    entry.SetExtentUDF(block_count_);
    entry.SetSectorsUDF(SectorsFor(entry.GetDirectorySizeUDF()));
    block_count_ += entry.GetSectorsUDF();
}

// Children are appended parent by parent, so their parent_block values ascend. The search in Write
// depends on that.
UdfFileSet::Level UdfFileSet::AllocateChildren(const Level& level) {
    Level children;
    for (const Node& node : level) {
        if (!node.is_directory) continue;
        for (const DirEntry& child : ChildrenOf(node.entry)) {
            children.push_back(Allocate(child, node.block));
        }
    }
    return children;
}

// Block numbers are relative, so moving the partition changes none of them: 7 blocks placed at
// sector 270 leave 277 as the next free one.
std::uint32_t UdfFileSet::Place(std::uint32_t sector) {
    partition_start_ = sector;
    return sector + block_count_;
}

// The block count lies beyond every allocated block, so this identifier is not in use yet.
std::uint64_t UdfFileSet::NextUniqueId() const { return UniqueIdOf(block_count_); }

void UdfFileSet::Write(ImageOutput& output) const {
    // Every block number assumes that the first descriptor lands exactly on the start of the
    // partition, so any other position is an internal error.
    if (output.Sector() != partition_start_) {
        DebugPrintf(
            "UDFBuilder::writeImage() - UDF metadata is not starting at the current extent = %u Correct "
            "extent = %u\n",
            output.Sector(), partition_start_);
        QK_X::Throw(msg::kInternalSoftwareError);
    }

    WriteDescriptors(output);
    // Stopping at the empty last level means that there is always a next level to look for
    // children in.
    for (auto level = levels_.begin(); !level->empty(); ++level) {
        for (const Node& node : *level) WriteEntry(node, output);
        for (const Node& node : *level) {
            if (!node.is_directory) continue;
            // A binary search by parent block; a directory without children gets an empty range.
            const auto children =
                std::ranges::equal_range(*std::next(level), node.block, {}, &Node::parent_block);
            WriteNames(node, children, output);
        }
    }
}

void UdfFileSet::WriteDescriptors(ImageOutput& output) const {
    const DirEntry& root = levels_.front().front().entry;
    FileSetDesc file_set;
    file_set.recording_time = RecordingTimeOf(root);
    file_set.logical_volume_identifier.name = {root.GetVolumeParams().GetVolumeId()};
    file_set.file_set_identifier.name = file_set.logical_volume_identifier.name;
    file_set.root_directory_icb = EntryAt(kRootBlock);
    file_set.domain_identifier.SetWriteProtect(DomainRegID::WriteProtect::Both);
    output.WriteDescriptor(file_set, partition_start_);

    TerminatingDesc terminator;
    output.WriteDescriptor(terminator, partition_start_);
}

// Both entries of a file with two forks carry the same unique identifier, taken from the data
// fork's block. The resource fork must be written second, since the data fork's entry refers to
// the block after it.
void UdfFileSet::WriteEntry(const Node& node, ImageOutput& output) const {
    const auto write = [&](FileEntry entry) {
        entry.unique_id = UniqueIdOf(node.block);
        output.WriteDescriptor(entry, partition_start_);
    };
    if (node.is_directory) return write(DirectoryEntry(node.entry, node.block));
    write(DataForkEntry(node.entry, node.block, partition_start_));
    if (node.entry.GetResourceSize() != 0) write(ResourceForkEntry(node.entry, partition_start_));
}

// The parent comes first and has no name; for the root it is the root itself. Identifiers are
// packed without regard to sector boundaries, and only the end is padded, which matches the
// rounding in AllocateNames.
void UdfFileSet::WriteNames(const Node& directory, std::span<const Node> children,
                            ImageOutput& output) const {
    FileIdentifierDesc parent;
    parent.characteristics = FileIdentifierDesc::kDirectory | FileIdentifierDesc::kParent;
    parent.icb = EntryAt(directory.parent_block);
    output.WritePackedDescriptor(parent, partition_start_);

    for (const Node& child : children) {
        FileIdentifierDesc identifier = IdentifierOf(child.entry);
        if (child.is_directory) identifier.characteristics |= FileIdentifierDesc::kDirectory;
        if (child.entry.GetHidden()) identifier.characteristics |= FileIdentifierDesc::kHidden;
        identifier.icb = EntryAt(child.block);
        output.WritePackedDescriptor(identifier, partition_start_);
    }
    output.PadToSector();
}
