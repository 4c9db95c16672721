#pragma once

#include <map>
#include <string>

#include "storage/files/file_spec.h"
#include "storage/fs/file_channel.h"
#include "storage/fs/qdx_volume.h"
#include "storage/fs/value_or_throw.h"
#include "support/files.h"

// Reads disc images with the engine's own readers. Every failure throws.
namespace test {

inline constexpr COMMON_ALL::VOLUME_TYPE kDiscViews[] = {COMMON_ALL::VT_DVD_HFS_FILE, COMMON_ALL::VT_JOLIET,
                                                         COMMON_ALL::VT_UDF};

/// The root folder of the image, which has to outlive it.
inline FileSpec Mount(COMMON_ALL::VOLUME_TYPE view, rt_stream& image) {
    const QDX_VOLUME volume(view, &image);
    QK_X::ThrowIfStorageError(volume.mount());
    return FileSpec(ValueOrThrow(volume.getRootDirEntry()));
}

inline Bytes ContentsOf(const FileSpec& file) {
    Bytes bytes(file.FileSize() + 1);
    bytes.resize(file.OpenFileChannel(OpenMode::kRead).Read(bytes));
    return bytes;
}

/// The contents of all files below a folder of a disc or of the host, by their paths from there.
inline std::map<std::string, Bytes> FilesBelow(const FileSpec& folder, const std::string& prefix = "") {
    std::map<std::string, Bytes> files;
    for (const FileSpec& child : folder.GetChildren()) {
        const std::string path = prefix + child.LeafName();
        if (child.IsDirectory()) {
            files.merge(FilesBelow(child, path + "/"));
        } else {
            files[path] = ContentsOf(child);
        }
    }
    return files;
}

}  // namespace test
