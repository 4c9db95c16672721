#pragma once

#include <string>
#include <utility>

#include "platform/result.h"

namespace platform {

/// An advisory lock on a file or folder, taken through its path. The system lifts it when the process that
/// holds it ends, however that ends, so it tells what a running process is using from what a killed one left.
class PathLock {
public:
    enum class Kind { Shared, Exclusive };

    /// Never waits: a lock of another process that excludes this one answers EWOULDBLOCK, and so does a path
    /// that names something else by the time the lock is held. A link is not followed, and a file system that
    /// has no locks answers with its own error.
    static Result<PathLock> Take(const std::string& path, Kind kind);

    PathLock() = default;
    PathLock(PathLock&& other) noexcept : descriptor_(std::exchange(other.descriptor_, kNone)) {}
    PathLock& operator=(PathLock&& other) noexcept {
        std::swap(descriptor_, other.descriptor_);
        return *this;
    }
    ~PathLock() { Release(); }

    bool IsHeld() const { return descriptor_ != kNone; }
    void Release();

private:
    static constexpr int kNone = -1;

    explicit PathLock(int descriptor) : descriptor_(descriptor) {}

    int descriptor_ = kNone;
};

}  // namespace platform
