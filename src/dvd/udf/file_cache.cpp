/*
 * Copies the small forks of host files one after another into a temporary file and serves them
 * from there. Prepare picks the forks, reserves the space and has Store copy each one, noting its
 * location in the entry. Later open_stream uses that location to position the one reader shared by
 * all entries. Since the locations refer to this object's file, the cache has to live as long as
 * its entries are being read.
 */
#include "dvd/udf/file_cache.h"

#include "core/errors/file_error.h"
#include "core/errors/file_system_messages.h"
#include "core/errors/general_messages.h"
#include "core/util/string_printf.h"
#include "dvd/udf/forks.h"
#include "feedback/dided_status.h"
#include "model/image/dir_entry.h"
#include "storage/files/file_spec.h"
#include "storage/fs/qdx_file_channel.h"
#include "storage/rtstream/buffered_rt_stream.h"
#include "storage/rtstream/exact_transfer.h"
#include "storage/rtstream/universal_file_rt_stream.h"

namespace Image {
namespace {

// A location of 0 means "not cached", so the file begins with bytes that belong to no fork.
constexpr std::size_t kLeadIn = 1024;
constexpr std::int64_t kProgressStep = 10 * 1024;
constexpr int kLastFileNumber = 100;

// Points into the list given to Prepare, which has to stay in place while the copies are made.
struct SmallFork {
    const DirEntry* entry;
    Fork fork;
};

// The forks are all chosen before the first is copied. Store sets IsStream on the entry, so
// choosing them along the way would pass over the resource fork of a file whose data fork was just
// stored.
std::vector<SmallFork> SmallHostForks(std::span<const DirEntry> entries) {
    std::vector<SmallFork> forks;
    for (const DirEntry& entry : entries) {
        if (entry.GetIsStream()) continue;
        for (const Fork fork : {Fork::Data, Fork::Resource}) {
            const std::uint64_t size = ForkSize(entry, fork);
            if (size > 0 && size < FileCache::kSizeThreshold) forks.push_back({&entry, fork});
        }
    }
    return forks;
}

/// Whether the file is what a build left behind. One that is running has its file open, or else still empty.
bool IsAbandoned(const FileSpec& file) {
    return file.Exists() && file.IsFile() && file.FileSize() > 0 &&
           file.GetDirEntry().open(OpenMode::kRead | OpenMode::kReadExclusive).status == StorageErr::kNone;
}

// Tries the numbers 0 to 100 and throws once the last one fails too. Several builds can thus share
// a folder, each with a file of its own.
FileSpec CreateCacheFile(const FileSpec& folder) {
    for (int number = 0;; ++number) {
        const FileSpec file = folder.Lookup(StringPrintf("imager_temp_stream.v%d", number));
        // A file left behind that cannot be removed is passed over: creating it fails, and the next is tried.
        if (IsAbandoned(file)) static_cast<void>(file.GetDirEntry().remove());
        if (file.GetDirEntry().createFile() == StorageErr::kNone) return file;
        if (number == kLastFileNumber) FileError::ThrowWithText(msg::kInternalSoftwareError, file);
    }
}

}  // namespace

FileCache::FileCache(DidedStatus* status)
    : own_status_(status ? nullptr : std::make_unique<DidedStatus>()),
      status_(status ? *status : *own_status_) {}

FileCache::~FileCache() {
    // The reader works on the same file, so it is let go before the file is removed. There is no
    // file if Prepare found nothing to cache.
    reader_.reset();
    if (file_) file_->remove_file();
}

void FileCache::Prepare(std::span<const DirEntry> write_list, const FileSpec& folder) {
    const std::vector<SmallFork> forks = SmallHostForks(write_list);
    if (forks.empty()) return;
    // The size includes the lead-in: forks of 3000 and 500 bytes need 1024 + 3500 = 4524 bytes and
    // are stored at 1024 and 4024.
    std::int64_t size = kLeadIn;
    for (const auto [entry, fork] : forks) size += static_cast<std::int64_t>(ForkSize(*entry, fork));

    using File = universal_file_rt_stream;
    const FileSpec cache_file = CreateCacheFile(folder);
    try {
        file_ = std::make_shared<File>(cache_file, File::kRead | File::kWrite);
    } catch (QK_X& error) {
        error.SetFamily(ErrorFamily::Storage);
        throw;
    }
    reader_ = std::make_shared<buffered_rt_stream>(file_, kHostReadBufferSize, 0);
    // Reserved now, a disk without the room fails here and not halfway through the copies.
    QK_X::ThrowIfStorageError(file_->allocate(size));
    // This also moves the write position past the lead-in, so that the first fork gets the
    // location 1024 and not 0.
    QK_X::ThrowIfStorageError(try_write_zeros(*file_, kLeadIn));

    // The total is borrowed to show the progress of caching, and is put back for the build that
    // follows.
    const std::int64_t previous_total = status_.GetTotalSize();
    status_.SetStatusMessage(msg::kPreparingData);
    status_.SetTotalSize(size);
    for (const auto [entry, fork] : forks) Store(*entry, fork);
    status_.SetTotalSize(previous_total);
}

void FileCache::Store(const DirEntry& entry, Fork fork) {
    const ref_ptr<rt_stream> source = OpenHostFork(entry, fork, ErrorFamily::OS);
    // The position has to be read before copying, as the copy moves it to the end of the fork.
    const std::uint64_t location = file_->get_write_pos();
    for (std::uint64_t left = ForkSize(entry, fork); left > 0;) {
        left -= CopyFileBytes(entry, *source, *file_, left, ErrorFamily::OS);
    }
    fork == Fork::Data ? entry.SetDataForkCachedLocation(location)
                       : entry.SetResourceForkCachedLocation(location);
    // From here on the entry is read through open_stream, for both of its forks, even if just one
    // was small enough to be cached.
    entry.SetIsStream(true);

    const std::int64_t position = file_->get_write_pos();
    // The position is reported in steps of more than 10 KB, so that many tiny files do not each
    // cause an update.
    if (position > status_.GetCurrentPosition() + kProgressStep) status_.SetCurrentPosition(position);
}

ref_ptr<rt_stream> FileCache::open_stream(const DirEntry& entry, bool /*with_sector_headers*/, Fork fork) {
    if (!entry.HasDataForkCachedLocation() && !entry.HasResourceForkCachedLocation()) return nullptr;
    const std::uint64_t location =
        fork == Fork::Data ? entry.GetDataForkCachedLocation() : entry.GetResourceForkCachedLocation();
    // The other fork of the entry may be cached while this one is not, for example a large data
    // fork with a small resource fork. It is then read from the host file.
    if (location == 0 || !reader_) return ReadHostFork(entry, fork, ErrorFamily::OS);

    // The reader is shared, so the next call moves it away from this fork. It does not stop at the
    // end of the fork either: the caller has to read no more than the fork's size.
    QK_X::ThrowIfStorageError(reader_->set_read_pos(static_cast<std::int64_t>(location)));
    return reader_;
}

}  // namespace Image
