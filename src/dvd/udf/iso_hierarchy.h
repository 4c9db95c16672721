#pragma once

#include <bit>
#include <string>
#include <vector>

#include "dvd/udf/directory_tree.h"
#include "storage/iso9660/directory_record.h"

class ImageOutput;

/// The directories and path tables of ISO 9660, or those of Joliet, which differ in their names and in
/// having no limit of depth. Each is in the order of its own names, as the standard demands.
class IsoHierarchy {
public:
    enum class Kind { Iso9660, Joliet };

    /// Sizes the hierarchy of a tree whose entries have their legal names and whose files are measured.
    IsoHierarchy(const Image::DirEntry& root, Kind kind);

    bool IsJoliet() const { return kind_ == Kind::Joliet; }
    /// The directories that lie too deep to be recorded.
    const EntryList& OmittedDirectories() const { return omitted_; }

    // Of one of the two path tables.
    std::uint32_t PathTableBytes() const { return path_table_bytes_; }
    std::uint32_t PathTableSectors() const;
    std::uint32_t PathTableSector(std::endian order) const;

    // These two take the first free sector and answer the next.
    std::uint32_t PlacePathTables(std::uint32_t sector);
    std::uint32_t PlaceDirectories(std::uint32_t sector);

    /// The record by which a volume descriptor points at the root.
    iso9660::DirectoryRecord RootRecord() const;
    void WritePathTables(ImageOutput& output) const;
    void WriteDirectories(ImageOutput& output) const;

private:
    struct Child {
        Image::DirEntry entry;
        std::string identifier;  ///< As recorded, but for the version of a file.
    };

    struct Directory : Child {
        std::size_t parent = 0;  ///< Its index in `directories_`.
        int level = 1;
        std::vector<Child> children{};
    };

    void ListChildren(std::size_t index);
    void Measure(const Directory& directory);

    std::uint32_t ExtentOf(const Image::DirEntry& directory) const;
    std::uint32_t SectorsOf(const Image::DirEntry& directory) const;
    std::string RecordedIdentifier(const Child& child) const;
    /// Without its system use.
    iso9660::DirectoryRecord RecordOf(const Image::DirEntry& entry, std::string_view identifier) const;
    void WriteDirectory(const Directory& directory, ImageOutput& output) const;

    Kind kind_;
    std::vector<Directory> directories_;  ///< In the order of the path table.
    EntryList omitted_;
    std::uint32_t path_table_bytes_ = 0;
    std::uint32_t path_tables_start_ = 0;
};
