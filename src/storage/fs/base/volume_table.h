#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "core/util/ref_ptr.h"

class BASE_VOLUME;

/// The volumes that a server knows, by a key of its choosing. Any thread may use it.
class VolumeTable {
public:
    /// It is never destroyed, so files can be named during exit too.
    static VolumeTable& OfLocalServers();

    ref_ptr<BASE_VOLUME> Find(std::uint64_t key) const;
    std::vector<ref_ptr<BASE_VOLUME>> All() const;

    /// A null volume drops what the key holds.
    void Set(std::uint64_t key, ref_ptr<BASE_VOLUME> volume);
    void Remove(const ref_ptr<BASE_VOLUME>& volume);
    void Clear();

private:
    mutable std::mutex mutex_;
    std::map<std::uint64_t, ref_ptr<BASE_VOLUME>> volumes_;
};
