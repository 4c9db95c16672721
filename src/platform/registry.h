#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

/// The settings store of the process, arranged as keys of named values under two roots. It lives in
/// memory: nothing persists, and no setting of another program is read. Key paths use "\" and compare
/// without case. Calls answer a status: 0, or one of the codes below.
class Registry {
public:
    enum class Root : std::uint32_t { CurrentUser, LocalMachine };
    enum class ValueType : std::uint32_t { String = 1, Binary = 3, DWord = 4 };

    static constexpr std::int32_t kSuccess = 0;
    /// No such key or value.
    static constexpr std::int32_t kFileNotFound = 2;
    /// The value is longer than the buffer; the size needed is given.
    static constexpr std::int32_t kMoreData = 234;

    static std::int32_t OpenKey(Root root, std::string_view path);
    /// Creates the key and those above it, when they are missing.
    static std::int32_t CreateKey(Root root, std::string_view path);
    /// Copies the value into `data`; `size` becomes its length.
    static std::int32_t QueryValue(Root root, std::string_view path, std::string_view name,
                                   std::span<std::uint8_t> data, std::size_t& size, ValueType& type);
    /// Creates the key when it is missing.
    static std::int32_t SetValue(Root root, std::string_view path, std::string_view name, ValueType type,
                                 std::span<const std::uint8_t> data);
    static std::int32_t DeleteValue(Root root, std::string_view path, std::string_view name);
    /// Deletes the key with everything below it.
    static std::int32_t DeleteKey(Root root, std::string_view path);
};

}  // namespace platform
