#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {

/// Advisory locks on folders, by which processes take turns at changing what is in them. They make no file,
/// and end with the process however that ends.
class FolderLocks {
public:
    /// Waits for each lock, calling `on_wait` once before the first wait, if there is one. A folder that
    /// cannot be opened or locked is passed over.
    explicit FolderLocks(const std::vector<std::string>& paths, const std::function<void()>& on_wait = {});
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;
    ~FolderLocks();

private:
    /// By device and inode. All processes lock in this order, so no two can wait for each other.
    std::map<std::pair<std::uint64_t, std::uint64_t>, int> descriptors_;
};

}  // namespace platform
