#pragma once

#include <array>
#include <cstdint>

#include "core/util/color_conversion.h"
#include "model/streams/highlight/hli_color_editor.h"

class PGCEditor;

enum class HighlightState : std::uint32_t { Normal, Selected, Activated };
/// The pixels of a subpicture other than its background.
enum class HighlightPixel : std::uint32_t { Pattern, Emphasis1, Emphasis2 };

/// A menu keeps three colours for each state in its palette, from entry 1 on.
std::uint32_t MenuItemPaletteIndex(HighlightState state, HighlightPixel pixel);

ColorConversion::RGB GetMenuItemColor(const PGCEditor& menu_pgc, HighlightState state, HighlightPixel pixel);
/// From 0, transparent, to 15. A button has those of the menu's first set of highlight colours.
std::uint32_t GetMenuItemContrast(const PGCEditor& menu_pgc, HighlightState state, HighlightPixel pixel);

namespace Deduva {

/// The colours at four indexes of the program chain's palette, but always white for the background.
std::array<ColorConversion::RGB, 4> HLIColorsToRGBList(const PGCEditor& pgc,
                                                       const Stream::PixelValues& indexes);

}  // namespace Deduva
