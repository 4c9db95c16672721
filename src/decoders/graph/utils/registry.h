#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/errors/registry_status.h"

namespace DirectShowUtils {

/// The settings store of the process: keys of named values, held in a map. Nothing persists, and no setting
/// of another program is read. A key's path has "/" between its parts; paths and value names compare without
/// case, as the decoders that read their options here spell them either way.
class Registry {
public:
    /// What a value holds; a reader of a number takes the first four bytes whatever it is.
    enum class ValueType : std::uint8_t { Text, Bytes, Number };

    struct Value {
        ValueType type = ValueType::Bytes;
        std::vector<std::uint8_t> data;  ///< A `Number` is four bytes, least significant first.
    };

    /// `kNotFound`, with `value` untouched, when the key or the value does not exist.
    static RegistryStatus GetValue(std::string_view path, std::string_view name, Value& value);
    /// Creates the key and those above it, when they are missing.
    static void SetValue(std::string_view path, std::string_view name, Value value);
    /// Deletes the key with everything below it.
    static RegistryStatus DeleteKey(std::string_view path);
};

}  // namespace DirectShowUtils
