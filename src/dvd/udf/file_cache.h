#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "model/image/stream_locator.h"

class DidedStatus;
class FileSpec;
class universal_file_rt_stream;

namespace Image {

/// Gathers the small host files of an image in one temporary file, so that a recorder is fed by a single
/// sequential read and does not run dry while thousands of files are opened. The file goes with the cache.
class FileCache : public StreamLocator {
public:
    /// Forks of fewer bytes than this are cached.
    static constexpr std::uint64_t kSizeThreshold = 128 * 1024;

    /// `status` may be null.
    explicit FileCache(DidedStatus* status);
    ~FileCache() override;

    /// Copies the small forks into a new file in `folder`, and marks their entries `IsStream`. Call it once.
    void Prepare(std::span<const DirEntry> write_list, const FileSpec& folder);

    /// Null unless a fork of the entry is cached. The stream is good until the next call.
    ref_ptr<rt_stream> open_stream(const DirEntry& entry, bool with_sector_headers, Fork fork) override;

private:
    void Store(const DirEntry& entry, Fork fork);

    std::unique_ptr<DidedStatus> own_status_;
    DidedStatus& status_;
    ref_ptr<universal_file_rt_stream> file_;
    ref_ptr<rt_stream> reader_;
};

}  // namespace Image
