#pragma once

#include "core/media/dvd_file_names.h"
#include "dvd/udf/directory_tree.h"
#include "model/image/image_script.h"

/// Gives every file of an image its first sector: the standard files of the kind of disc in their prescribed
/// order, then all others level by level. A file that has an `Extent` keeps it, unless a layer break moves
/// them all. The files' `Sectors` must be set.
class ExtentLayout {
public:
    /// `start_sector` is the first one after the structures of the file systems.
    ExtentLayout(const Image::ImageScript& script, std::uint32_t start_sector)
        : script_(script), cursor_(start_sector) {}

    void PlaceStandardFiles(const Image::DirEntry& root);

    /// The first sector after the files.
    std::uint32_t GetCursor() const { return cursor_; }
    /// The first sector of the second layer; 0 for a disc of one layer.
    std::uint32_t GetLayerBreak() const { return layer_break_; }
    /// By how many sectors all files were moved for the sake of the layer break.
    std::uint32_t GetShift() const { return shift_; }

    /// Every file in the order of the disc. Throws a `FileError` if two of them overlap.
    static EntryList CollectSortedFiles(const Image::DirEntry& root);

private:
    struct VideoCDNames;
    static constexpr std::uint32_t kAtCursor = 0;

    void PlaceFile(const Image::DirEntry& file, std::uint32_t fixed_sector = kAtCursor);
    bool PlaceNamedFile(const Image::DirEntry& folder, std::string_view name,
                        std::uint32_t fixed_sector = kAtCursor);

    void PlaceVideoTS(const Image::DirEntry& folder);
    void PlaceAudioTS(const Image::DirEntry& folder);
    void PlaceFirstInformationFile(const Image::DirEntry& folder, std::string_view name);
    void PlaceManagerBackup(const Image::DirEntry& folder, std::string_view name);
    void PlaceTitleSetFiles(const Image::DirEntry& folder, TitleSetFileName::Zone zone,
                            TitleSetFileName::Type title_type);

    void PlaceVideoCD(const Image::DirEntry& root, const VideoCDNames& names);
    void PlaceVCDInfoFiles(const Image::DirEntry& folder, const VideoCDNames& names);
    void PlaceInUnits(const Image::DirEntry& file, std::uint32_t unit);

    void SetLayerBreak(const Image::DirEntry& root);

    Image::ImageScript script_;
    std::uint32_t cursor_;
    std::uint32_t layer_break_ = 0;
    std::uint32_t shift_ = 0;
    bool pre_placed_ = false;  ///< A zone came with its sectors set, gaps included.
};
