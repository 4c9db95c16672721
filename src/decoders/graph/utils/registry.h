#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/errors/registry_status.h"

namespace DirectShowUtils {

/// The settings store of the process: keys of named values under two roots, held in a map. Nothing persists,
/// and no setting of another program is read. A key's path has "\" between its parts; paths and value names
/// compare without case.
class Registry {
public:
    enum class Root : std::uint32_t { CurrentUser, LocalMachine };
    enum class ValueType : std::uint32_t { String = 1, Binary = 3, DWord = 4 };

    struct Value {
        ValueType type = ValueType::Binary;
        std::vector<std::uint8_t> data;
    };

    /// `kNotFound`, with `value` untouched, when the key or the value does not exist.
    static RegistryStatus GetValue(Root root, std::string_view path, std::string_view name, Value& value);
    /// Creates the key and those above it, when they are missing.
    static void SetValue(Root root, std::string_view path, std::string_view name, Value value);
    /// Deletes the key with everything below it.
    static RegistryStatus DeleteKey(Root root, std::string_view path);
};

}  // namespace DirectShowUtils
