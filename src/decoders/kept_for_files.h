#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/file_system.h"

/// What a command keeps of its files for its length, for one version of each file: `Begin` and `End` mark
/// its scopes, which may nest and live on several threads, and when the last ends everything kept goes.
/// At most `kKept` files, the latest first.
template <typename Value, std::size_t kKept>
class KeptForFiles {
public:
    void Begin() {
        const std::lock_guard lock(mutex_);
        ++scopes_;
    }

    void End() {
        std::list<Entry> dropped;  // outside the lock
        const std::lock_guard lock(mutex_);
        if (--scopes_ == 0) dropped.swap(entries_);
    }

    /// A copy of what is kept for that version of the file.
    std::optional<Value> Find(const std::string& path, const platform::FileVersion& version) {
        const std::lock_guard lock(mutex_);
        const auto entry = Of(path, version);
        return entry != entries_.end() ? std::optional<Value>(entry->value) : std::nullopt;
    }

    /// What is kept for that version of the file, which then is kept no longer.
    std::optional<Value> Take(const std::string& path, const platform::FileVersion& version) {
        const std::lock_guard lock(mutex_);
        const auto entry = Of(path, version);
        if (entry == entries_.end()) return std::nullopt;
        std::optional<Value> taken(std::move(entry->value));
        entries_.erase(entry);
        return taken;
    }

    /// Keeps `value` for that version of the file, in place of anything kept for the file, while a scope
    /// lives; else lets it go.
    void Keep(const std::string& path, const platform::FileVersion& version, Value value) {
        std::list<Entry> dropped;  // outside the lock
        const std::lock_guard lock(mutex_);
        if (scopes_ == 0) return;
        for (auto entry = entries_.begin(); entry != entries_.end();) {
            const auto next = std::next(entry);
            if (entry->path == path) dropped.splice(dropped.end(), entries_, entry);
            entry = next;
        }
        entries_.push_front({path, version, std::move(value)});
        if (entries_.size() > kKept) dropped.splice(dropped.end(), entries_, std::prev(entries_.end()));
    }

private:
    struct Entry {
        std::string path;
        platform::FileVersion version;
        Value value;
    };

    auto Of(const std::string& path, const platform::FileVersion& version) {
        return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
            return entry.path == path && entry.version == version;
        });
    }

    std::mutex mutex_;
    int scopes_ = 0;
    std::list<Entry> entries_;
};
