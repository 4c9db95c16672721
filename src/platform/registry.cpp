/*
 * Keeps the settings in one process-wide map from folded key names to maps of folded value names,
 * guarded by a single mutex. Each public call takes the lock, normalises its path with `Key` and
 * then works on the map, so calls from several threads run one after another. Parent and child
 * keys are separate entries, tied only by the prefix of their paths.
 */
#include "platform/registry.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace platform {
namespace {

struct Value {
    Registry::ValueType type = Registry::ValueType::Binary;
    std::vector<std::uint8_t> data;
};

// A key is known by its root and its path folded to lower case, without leading or trailing separators;
// values by their names folded likewise.
using KeyName = std::pair<Registry::Root, std::string>;
using Values = std::map<std::string, Value>;

struct Store {
    std::mutex mutex;
    std::map<KeyName, Values> keys;
};

// Built on first use, which the language makes safe when several threads arrive together.
Store& TheStore() {
    static Store store;
    return store;
}

// Folds only the ASCII letters, whatever the locale; other bytes, as those of UTF-8 text, must
// match exactly.
std::string Fold(std::string_view text) {
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    });
    return folded;
}

// "\Software\App\" becomes "software\app". Separators inside the path stay as they are, doubled
// ones included.
KeyName Key(Registry::Root root, std::string_view path) {
    while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
    while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
    return {root, Fold(path)};
}

// For "a\b\c" this adds "a", "a\b" and then the key itself. `try_emplace` leaves existing keys and
// their values alone. The caller holds the mutex.
void CreateWithParents(Store& store, const KeyName& key) {
    for (std::size_t end = key.second.find('\\'); end != std::string::npos;
         end = key.second.find('\\', end + 1))
        store.keys.try_emplace({key.first, key.second.substr(0, end)});
    store.keys.try_emplace(key);
}

}  // namespace

std::int32_t Registry::OpenKey(Root root, std::string_view path) {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    return store.keys.contains(Key(root, path)) ? kSuccess : kFileNotFound;
}

std::int32_t Registry::CreateKey(Root root, std::string_view path) {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    CreateWithParents(store, Key(root, path));
    return kSuccess;
}

std::int32_t Registry::QueryValue(Root root, std::string_view path, std::string_view name,
                                  std::span<std::uint8_t> data, std::size_t& size, ValueType& type) {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    const auto key = store.keys.find(Key(root, path));
    if (key == store.keys.end()) return kFileNotFound;
    const auto value = key->second.find(Fold(name));
    if (value == key->second.end()) return kFileNotFound;
    type = value->second.type;
    // Type and size are set before the length check, so a caller can pass an empty buffer to learn
    // the size; on kMoreData nothing is copied.
    size = value->second.data.size();
    if (size > data.size()) return kMoreData;
    std::copy(value->second.data.begin(), value->second.data.end(), data.begin());
    return kSuccess;
}

std::int32_t Registry::SetValue(Root root, std::string_view path, std::string_view name, ValueType type,
                                std::span<const std::uint8_t> data) {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    const auto key = Key(root, path);
    CreateWithParents(store, key);
    // Replaces both type and data of a value that already has this name.
    store.keys[key][Fold(name)] = {type, {data.begin(), data.end()}};
    return kSuccess;
}

// The key stays, even when its last value goes.
std::int32_t Registry::DeleteValue(Root root, std::string_view path, std::string_view name) {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    const auto key = store.keys.find(Key(root, path));
    if (key == store.keys.end() || key->second.erase(Fold(name)) == 0) return kFileNotFound;
    return kSuccess;
}

std::int32_t Registry::DeleteKey(Root root, std::string_view path) {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    const auto key = Key(root, path);
    if (!store.keys.contains(key)) return kFileNotFound;
    // The separator after the prefix keeps siblings: deleting "a\b" takes "a\b\c" but not "a\bc".
    std::erase_if(store.keys, [&](const auto& entry) {
        const auto& [other_root, other_path] = entry.first;
        return other_root == key.first &&
               (other_path == key.second || other_path.starts_with(key.second + '\\'));
    });
    return kSuccess;
}

}  // namespace platform
