#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace platform::media {
class Demuxer;
}

namespace DirectShow {

/// While one lives, a file's demuxer that its graph lets go of unread is kept, and the next graph to open the
/// same version of the file takes it in place of reading the file's header and first packets again, as
/// import, the transcoding policy and the readers of one command each build a graph of the same file. When
/// the last one ends, every kept demuxer is closed.
class KeptOpenings {
public:
    KeptOpenings();
    KeptOpenings(const KeptOpenings&) = delete;
    KeptOpenings& operator=(const KeptOpenings&) = delete;
    ~KeptOpenings();

    /// The demuxer kept for the file at `path` while it is `version`, which is kept no longer; else none.
    static std::unique_ptr<platform::media::Demuxer> Take(const std::string& path,
                                                          const platform::FileVersion& version);
    /// Keeps `demuxer`, opened on `version` of the file at `path` and unread, while one lives; it reads
    /// through no input until it is taken. Else it is closed.
    static void Keep(const std::string& path, const platform::FileVersion& version,
                     std::unique_ptr<platform::media::Demuxer> demuxer);
};

}  // namespace DirectShow
