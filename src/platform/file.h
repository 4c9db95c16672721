#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "platform/result.h"

namespace platform {

/// An open file or device. It has no position, so several threads may transfer at once.
class File {
public:
    enum class Access { Read, Write, ReadWrite };
    enum class LockKind { Shared, Exclusive };

    /// Opens what exists; never creates or empties.
    static Result<File> Open(const std::string& path, Access access);

    File() = default;
    File(File&& other) noexcept : descriptor_(std::exchange(other.descriptor_, kClosed)) {}
    File& operator=(File&& other) noexcept {
        std::swap(descriptor_, other.descriptor_);
        return *this;
    }
    ~File() { Close(); }

    bool IsOpen() const { return descriptor_ != kClosed; }

    /// Both give the count transferred, which is short only after a failure or at the end of the file.
    Result<std::size_t> ReadAt(std::int64_t position, std::span<std::uint8_t> buffer) const;
    Result<std::size_t> WriteAt(std::int64_t position, std::span<const std::uint8_t> data) const;

    Result<std::int64_t> Size() const;
    Errno Resize(std::int64_t size) const;
    /// Takes the disk space for the first `size` bytes, which `Resize` does not, on a file system that can.
    Errno Reserve(std::int64_t size) const;
    Errno SyncToMedium() const;
    /// Does the slow part of that for one range: it waits for the data, but not for the file system's
    /// records.
    Errno WriteBack(std::int64_t position, std::int64_t length) const;
    /// Sets that going, and does not wait.
    Errno StartWriteBack(std::int64_t position, std::int64_t length) const;
    /// Lets the system reuse the memory in which it keeps a range that is on the medium.
    void DropFromCache(std::int64_t position, std::int64_t length) const;

    /// An advisory lock, held until `Unlock` or `Close`. It does not wait: a refusal is EWOULDBLOCK.
    Errno Lock(LockKind kind) const;
    Errno Unlock() const;

    Errno Close();

private:
    static constexpr int kClosed = -1;

    int descriptor_ = kClosed;
};

}  // namespace platform
