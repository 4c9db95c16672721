#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// The bits of a font's `Style`.
namespace FontStyle {

inline constexpr std::uint8_t kBold = 0x01;
inline constexpr std::uint8_t kItalic = 0x02;
inline constexpr std::uint8_t kUnderline = 0x04;
inline constexpr std::uint8_t kStrikeout = 0x80;

}  // namespace FontStyle

/// A font's size is in points, of which an em has this many pixels.
inline constexpr double kPixelsPerPoint = 4.0 / 3;
/// The largest font that text is laid out in: its em is the largest that the platform lays out, 4096 pixels.
inline constexpr std::uint32_t kLargestFontSize = 3072;  // points

/// The height, in whole pixels, of `text` when it is wrapped within a box; at most that of the box. An extent
/// of 0 sets no limit. `size` is in points, of which only whole ones count.
///
/// Another face stands in for one that is not installed. Empty text, and text that cannot be measured, gives
/// 0.
std::int32_t MeasureMenuText(float box_width, float box_height, std::u16string_view text,
                             const std::string& face, std::uint8_t style, double size);
