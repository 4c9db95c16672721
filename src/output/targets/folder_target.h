#pragma once

#include <vector>

#include "model/image/dir_entry.h"
#include "output/targets/file_target.h"

class multi_rt_stream;

/// Cuts the image into the files of the disc and writes them to the host, in `folder`/name of the root. The
/// file systems, the padding and resource forks are thrown away. One file is open at a time.
class FolderTarget : public RealTimeTarget {
public:
    /// `root` is that of the tree that has been laid out.
    FolderTarget(const Image::ImageSink& sink, const FileSpec& folder, const Image::DirEntry& root,
                 DidedStatus* status, std::size_t ring_size = kHostRingSize);

    /// Makes every folder, and every file at its full size. It touches nothing, and throws a `FileError`,
    /// when a name would lead out of the folder or a file would be written over its own source.
    void prepare(const ImageSizes& sizes) override;
    /// Also gives the files their dates.
    void end_of_image() override;
    /// What has been written stays.
    void abort() override;

    /// Deletes the files that this target wrote, and the folders that it made unless they hold others.
    void delete_output();

private:
    struct HostEntry {
        Image::DirEntry entry;
        std::string path;
    };

    void list(const Image::DirEntry& entry, const std::string& path);
    void create(const HostEntry& item);
    void chain_files(const ImageSizes& sizes);

    const FileSpec folder_;
    const Image::DirEntry root_;
    const ref_ptr<multi_rt_stream> chain_;
    std::vector<HostEntry> entries_;  ///< A folder comes before its contents.
    std::vector<FileSpec> created_;
};
