/*
 * Finds the colour and the contrast of a menu button's pixels for each highlight state. Colours
 * are palette entries of the program chain, at an index worked out from state and pixel, and are
 * converted to RGB on the way out. Contrasts do not come from the palette but from the colour info
 * of the menu that belongs to the chain.
 */
#include "macros/menus/highlight_colors.h"

#include "model/menus/model/color_info_editor.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "schema/stream/hli_button_color.h"

namespace {

constexpr std::uint32_t kColorsPerState = 3;
constexpr ColorConversion::RGB kWhite{255, 255, 255};

ColorConversion::RGB PaletteColor(const PGCEditor& pgc, std::uint32_t index) {
    // An entry lists Cr ahead of Cb; taking them the other way round would swap the reddish and
    // bluish parts of each colour.
    const auto [luma, cr, cb] = pgc.GetPaletteEntry(index);
    return ColorConversion::LCrCbToRGB(luma, cr, cb);
}

// A button at rest shows the subpicture's own contrast; the other two states take theirs from the
// first button colour set.
Stream::PixelValues ContrastsOf(const MenuCore::ColorInfoEditor& colors, HighlightState state) {
    switch (state) {
        case HighlightState::Normal: return colors.GetSPUContrast().GetColors();
        case HighlightState::Selected: return colors.GetHLIButtonColor1().GetSelectionContrast().GetColors();
        case HighlightState::Activated: return colors.GetHLIButtonColor1().GetActionContrast().GetColors();
    }
    return {};
}

}  // namespace

std::uint32_t MenuItemPaletteIndex(HighlightState state, HighlightPixel pixel) {
    // Normal takes entries 1 to 3, Selected 4 to 6 and Activated 7 to 9, so Emphasis2 of Selected
    // is 1 + 3 * 1 + 2 = 6. A state beyond the enum counts from entry 0.
    const std::uint32_t first =
        state <= HighlightState::Activated ? 1 + kColorsPerState * static_cast<std::uint32_t>(state) : 0;
    return pixel <= HighlightPixel::Emphasis2 ? first + static_cast<std::uint32_t>(pixel) : first;
}

ColorConversion::RGB GetMenuItemColor(const PGCEditor& menu_pgc, HighlightState state, HighlightPixel pixel) {
    return PaletteColor(menu_pgc, MenuItemPaletteIndex(state, pixel));
}

std::uint32_t GetMenuItemContrast(const PGCEditor& menu_pgc, HighlightState state, HighlightPixel pixel) {
    const Stream::PixelValues contrasts =
        ContrastsOf(MenuCoreMacros::GetMenuForPGC(menu_pgc).GetColorInfo(), state);
    switch (pixel) {
        case HighlightPixel::Pattern: return contrasts.pat;
        case HighlightPixel::Emphasis1: return contrasts.e1;
        case HighlightPixel::Emphasis2: return contrasts.e2;
    }
    return 0;
}

std::array<ColorConversion::RGB, 4> Deduva::HLIColorsToRGBList(const PGCEditor& pgc,
                                                               const Stream::PixelValues& indexes) {
    // The order is background, pattern, emphasis 1, emphasis 2; the background's index is not
    // read.
    return {kWhite, PaletteColor(pgc, indexes.pat), PaletteColor(pgc, indexes.e1),
            PaletteColor(pgc, indexes.e2)};
}
