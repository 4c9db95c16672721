#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/image/dir_entry.h"
#include "storage/files/file_spec.h"

class DidedStatus;
struct FolderTrail;

namespace Image {
class ImageFolders;
}

/// Fills the directory tree of an image from its sources: folders of the host, and folders that the image
/// script describes entry by entry. The first source gives the root its name, and all share it.
///
/// A symbolic link keeps its own name and counts as what it leads to; one that leads back into a folder above
/// it is left out. Two entries of one name are an error, and names that differ only in case a question.
class TreeScanner {
public:
    /// `status` may be null. Without `follow_aliases`, links that lead out of the sources are left out too.
    TreeScanner(const Image::DirEntry& root, DidedStatus* status, bool follow_aliases)
        : root_(root), status_(status), follow_aliases_(follow_aliases) {}

    void Scan(const Image::ImageFolders& folders);

    // One source. An invalid one is passed over.
    void ScanHostFolder(const FileSpec& folder);
    void ScanImageFolder(const Image::DirEntry& folder);

    /// Bytes, of both forks.
    std::uint64_t GetTotalSize() const { return total_size_; }
    std::uint32_t GetFileCount() const { return file_count_; }
    /// With the root.
    std::uint32_t GetFolderCount() const { return folder_count_; }

private:
    void ScanHostEntries(const Image::DirEntry& into, const FolderTrail& trail);
    void ScanImageEntries(const Image::DirEntry& into, const Image::DirEntry& source,
                          const std::string& path);
    void AddHostBackedEntry(const Image::DirEntry& into, const Image::DirEntry& described);
    bool LeavesOut(const FileSpec& host, const FolderTrail& trail) const;
    bool IsInScannedFolders(const FileSpec& target) const;

    void CountRoot();
    void Count(const Image::DirEntry& entry);
    void ReportTotal() const;

    const Image::DirEntryInfo root_;
    DidedStatus* const status_;
    const bool follow_aliases_;
    std::vector<FileSpec> scanned_folders_;
    std::uint64_t total_size_ = 0;
    std::uint32_t file_count_ = 0;
    std::uint32_t folder_count_ = 0;
};
