#pragma once

#include <cstdint>

/// How many of each thing DVD-Video can number.
namespace dvd_limits {

inline constexpr std::uint32_t kTitles = 99;
inline constexpr std::uint32_t kChaptersInTitle = 999;
/// A chapter is a program, so this also bounds the chapters of a title that has one program chain.
inline constexpr std::uint32_t kProgramsInPGC = 99;
inline constexpr std::uint32_t kCellsInPGC = 255;
inline constexpr std::uint32_t kAnglesInTitle = 9;

/// The streams of each kind that the program chains of one domain may declare: the stream numbers of a title
/// set's titles, and of menus, which have room for one of each. A menu's one subpicture stream may be
/// declared once for each of its three decoding types.
inline constexpr std::uint32_t kAudioStreamsInTitles = 8;
inline constexpr std::uint32_t kSubpictureStreamsInTitles = 32;
inline constexpr std::uint32_t kAudioStreamsInMenus = 1;
inline constexpr std::uint32_t kSubpictureStreamsInMenus = 3;

}  // namespace dvd_limits
