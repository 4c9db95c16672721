/*
 * Opens existing files and devices and moves bytes at explicit offsets, so calls on one File share
 * no position. Open hands the descriptor to a File, which owns it until Close or its destructor.
 * ReadAt and WriteAt run through one loop that hides short transfers, and the write-back calls
 * share one helper that forgives descriptors without a cache. Errors travel as errno values, with
 * 0 for success.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "platform/system_call.h"

namespace platform {
namespace {

int AccessFlag(File::Access access) {
    if (access == File::Access::Read) return O_RDONLY;
    return access == File::Access::Write ? O_WRONLY : O_RDWR;
}

template <typename Call, typename Byte>
Result<std::size_t> Transfer(Call call, int descriptor, std::int64_t position, std::span<Byte> bytes) {
    std::size_t done = 0;
    // One call may move less than asked: 60 of 100 bytes at position 1000 leave 40 to ask for at
    // 1060.
    while (done < bytes.size()) {
        const ssize_t count = Uninterrupted(call, descriptor, bytes.data() + done, bytes.size() - done,
                                            position + static_cast<off_t>(done));
        // A count of 0 ends the loop without an error, so the caller sees only a short count.
        if (count <= 0) return {ErrorOf(count), done};
        done += static_cast<std::size_t>(count);
    }
    return {0, done};
}

Errno SyncRange(int descriptor, std::int64_t position, std::int64_t length, unsigned flags) {
    const Errno error = ErrorOf(sync_file_range(descriptor, position, length, flags));
    // A character device has no cache.
    return error == ENOSYS || error == ESPIPE ? 0 : error;
}

}  // namespace

Result<File> File::Open(const std::string& path, Access access) {
    // Without O_NONBLOCK a named pipe would wait for its other end, and an empty drive would not open.
    const int descriptor = Uninterrupted(open, path.c_str(), AccessFlag(access) | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return {errno};

    File file;
    // From here the File owns the descriptor, so the early return below closes it.
    file.descriptor_ = descriptor;
    struct stat status {};
    // Linux lets a folder be opened for reading, so it has to be refused here.
    if (fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) return {EISDIR};
    return {0, std::move(file)};
}

Result<std::size_t> File::ReadAt(std::int64_t position, std::span<std::uint8_t> buffer) const {
    return Transfer(pread, descriptor_, position, buffer);
}

Result<std::size_t> File::WriteAt(std::int64_t position, std::span<const std::uint8_t> data) const {
    Result<std::size_t> result = Transfer(pwrite, descriptor_, position, data);
    // A write that stops short with no error of its own would otherwise pass for a success.
    if (!result.error && result.value < data.size()) result.error = ENOSPC;
    return result;
}

// The seek moves the descriptor's own offset, which the transfers never use.
Result<std::int64_t> File::Size() const {
    // Unlike fstat, this also measures a block device.
    const off_t end = lseek(descriptor_, 0, SEEK_END);
    if (end < 0) return {errno};
    return {0, end};
}

Errno File::Resize(std::int64_t size) const { return ErrorOf(Uninterrupted(ftruncate, descriptor_, size)); }

Errno File::Reserve(std::int64_t size) const {
    const Errno error = ErrorOf(Uninterrupted(fallocate, descriptor_, 0, 0, size));
    return error == EOPNOTSUPP ? 0 : error;
}

Errno File::SyncToMedium() const { return SyncDescriptor(descriptor_); }

Errno File::WriteBack(std::int64_t position, std::int64_t length) const {
    // Waits for pages already being written, starts the dirty ones, then waits for those too.
    constexpr unsigned kWriteAndWait =
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    return SyncRange(descriptor_, position, length, kWriteAndWait);
}

Errno File::StartWriteBack(std::int64_t position, std::int64_t length) const {
    return SyncRange(descriptor_, position, length, SYNC_FILE_RANGE_WRITE);
}

void File::DropFromCache(std::int64_t position, std::int64_t length) const {
    // Dirty pages stay in the cache, so this frees little unless the range was written back first.
    posix_fadvise(descriptor_, position, length, POSIX_FADV_DONTNEED);
}

Errno File::Lock(LockKind kind) const {
    return ErrorOf(flock(descriptor_, (kind == LockKind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB));
}

Errno File::Unlock() const { return ErrorOf(flock(descriptor_, LOCK_UN)); }

// The member is cleared before the call, so a later Close or the destructor cannot close a number
// that the system has since given to another file.
Errno File::Close() { return IsOpen() ? ErrorOf(close(std::exchange(descriptor_, kClosed))) : 0; }

}  // namespace platform
