#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace iso9660 {

/// What a directory says about one file or folder (ECMA-119 9.1).
struct DirectoryRecord {
    /// The bytes before the identifier.
    static constexpr std::size_t kFixedSize = 33;

    /// The record that `bytes` begin with. Nothing if it reaches beyond them or cannot hold its identifier.
    static std::optional<DirectoryRecord> Parse(std::span<const std::uint8_t> bytes);
    /// All but the identifier.
    static DirectoryRecord FromFixedPart(std::span<const std::uint8_t, kFixedSize> bytes);

    std::uint8_t length = 0;  ///< Of the record itself.
    std::uint32_t extent = 0;
    std::uint32_t data_length = 0;
    std::int32_t date = 0;  ///< Seconds from 1 January 2000 to the recorded time, whatever its zone.
    bool is_directory = false;
    std::uint8_t identifier_length = 0;
    std::string identifier{};  ///< The bytes as they are recorded.
};

}  // namespace iso9660
