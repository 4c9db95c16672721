/*
 * Keeps the settings in one process-wide map from folded key paths to values under folded names.
 * Each public call folds its path and names the same way and holds the store's one mutex while it
 * reads or changes the map, so calls from several threads take turns.
 */
#include "decoders/graph/utils/registry.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

namespace DirectShowUtils {
namespace {

constexpr char kSeparator = '/';

// A key is known by its path folded to lower case, without leading or trailing separators; values by their
// names folded likewise.
using KeyName = std::string;
using Values = std::map<std::string, Registry::Value>;

struct Store {
    std::mutex mutex;
    std::map<KeyName, Values> keys;
};

Store& TheStore() {
    static Store store;
    return store;
}

// Folds only A to Z, whatever the locale; other bytes, such as those of UTF-8 letters beyond
// ASCII, pass unchanged.
std::string Fold(std::string_view text) {
    std::string folded(text);
    std::ranges::transform(folded, folded.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    });
    return folded;
}

// "/Codec/Video/" becomes "codec/video". Separators doubled inside the path stay, so "a//b" and
// "a/b" are different keys.
KeyName Key(std::string_view path) {
    while (!path.empty() && path.front() == kSeparator) path.remove_prefix(1);
    while (!path.empty() && path.back() == kSeparator) path.remove_suffix(1);
    return Fold(path);
}

// For "a/b/c" this adds "a", "a/b" and then "a/b/c". A key that exists keeps its values, since
// `try_emplace` leaves it alone. The caller holds the mutex.
void CreateWithParents(Store& store, const KeyName& key) {
    for (std::size_t end = key.find(kSeparator); end != std::string::npos;
         end = key.find(kSeparator, end + 1))
        store.keys.try_emplace(key.substr(0, end));
    store.keys.try_emplace(key);
}

}  // namespace

RegistryStatus Registry::GetValue(std::string_view path, std::string_view name, Value& value) {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    const auto key = store.keys.find(Key(path));
    if (key == store.keys.end()) return RegistryStatus::kNotFound;
    const auto found = key->second.find(Fold(name));
    if (found == key->second.end()) return RegistryStatus::kNotFound;
    value = found->second;
    return RegistryStatus::kOk;
}

void Registry::SetValue(std::string_view path, std::string_view name, Value value) {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    const auto key = Key(path);
    CreateWithParents(store, key);
    store.keys[key][Fold(name)] = std::move(value);
}

RegistryStatus Registry::DeleteKey(std::string_view path) {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    const auto key = Key(path);
    if (!store.keys.contains(key)) return RegistryStatus::kNotFound;
    std::erase_if(store.keys, [&](const auto& entry) {
        // The separator is part of the prefix, so deleting "a/b" takes "a/b/c" with it but leaves
        // "a/bc".
        return entry.first == key || entry.first.starts_with(key + kSeparator);
    });
    return RegistryStatus::kOk;
}

}  // namespace DirectShowUtils
