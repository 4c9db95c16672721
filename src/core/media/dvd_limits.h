#pragma once

#include <cstdint>

/// How many of each thing DVD-Video can number.
namespace dvd_limits {

inline constexpr std::uint32_t kTitles = 99;
inline constexpr std::uint32_t kChaptersInTitle = 999;
/// A chapter is a program, so this also bounds the chapters of a title that has one program chain.
inline constexpr std::uint32_t kProgramsInPGC = 99;
inline constexpr std::uint32_t kCellsInPGC = 255;

}  // namespace dvd_limits
