#pragma once

#include <cstdint>
#include <string_view>

/// The languages that a user can choose for audio, subpictures and menus. Hosts store their indexes.
///
/// A code is as DVD-Video has it: the two lower-case letters of ISO 639, the first in the high byte.
namespace ULanguages {

bool IsLegalIndex(std::uint32_t index);

// Both throw `std::range_error` for what is not in the list.
std::uint16_t GetIndexToCode(std::uint32_t index);
std::uint32_t GetCodeToIndex(std::uint16_t code);

/// The code of a language tag as media files carry it: ISO 639-2, of three letters ("eng", "deu" or "ger"),
/// or the two of the list, in either case. 0 for a tag of no language ("und") or one that is not in the list.
std::uint16_t CodeOfTag(std::string_view tag);

}  // namespace ULanguages
