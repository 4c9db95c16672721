#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace platform::media {

/// Bytes from a file's start that hold the file type box of any file of ISO boxes that names its brands
/// within them, as photos and films do.
inline constexpr std::size_t kFileTypeHead = 64;

/// Whether `head`, the first bytes of a file, opens with a file type box (ISO/IEC 14496-12, 4.3) that names
/// one of `brands` as its major brand or as a compatible one.
bool NamesBrand(std::span<const std::uint8_t> head, std::span<const std::string_view> brands);

}  // namespace platform::media
