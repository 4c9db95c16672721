#pragma once

#include <cstdint>
#include <string_view>

/// The on-disc structures of ISO 9660 (ECMA-119).
namespace iso9660 {

/// The volume descriptors follow these.
inline constexpr std::uint32_t kSystemAreaSectors = 16;

enum class DescriptorType : std::uint8_t { Extension = 0, Primary = 1, Supplementary = 2, Terminator = 255 };

inline constexpr std::string_view kStandardIdentifier = "CD001";
inline constexpr std::uint8_t kDescriptorVersion = 1;
inline constexpr std::uint8_t kFileStructureVersion = 1;

// The escape sequences by which a supplementary descriptor declares Joliet.
inline constexpr std::string_view kUcs2Level1Escape = "%/@";
inline constexpr std::string_view kUcs2Level2Escape = "%/C";
inline constexpr std::string_view kUcs2Level3Escape = "%/E";

/// Among the flags of a directory record.
inline constexpr std::uint8_t kDirectoryFlag = 0x02;

/// Stands between the name of a file and its version number.
inline constexpr char kVersionSeparator = ';';

}  // namespace iso9660
