#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <dvdread/nav_types.h>

#include "support/files.h"

namespace MenuCore {
class MenuItemEditor;
}

// What a DVD menu plays, as libdvdread finds it on the disc and as the format lays it out, read with code of
// the tests' own.
namespace test {

/// The sectors of cell `cell` (from 1) of menu program chain `pgc` (from 1) of the English menus of title set
/// `title_set` (0 for the video manager), cut out of the menu VOB by the sectors that its IFO gives.
Bytes MenuCellBytes(const std::string& disc, int title_set, int pgc, int cell = 1);

/// A colour that a palette of the IFO holds, 0x00YYCrCb, in red, green and blue, as BT.601 gives them from
/// studio range.
std::array<int, 3> StudioRGB(std::uint32_t entry);

/// One subpicture unit, as its control sequences and run-length lines say.
struct SubpictureUnit {
    std::uint16_t colors = 0;     ///< SET_COLOR: emphasis 2, emphasis 1, pattern and background nibbles.
    std::uint16_t contrasts = 0;  ///< SET_CONTR, in the same order.
    int left = 0;                 ///< The display area, in pixels, both ends within it.
    int right = 0;
    int top = 0;
    int bottom = 0;
    bool forced = false;  ///< Shown by FSTA_DSP, whatever the player's subtitle setting.
    /// The pixel values of the area, row by row from its top, each row left to right.
    std::vector<std::vector<std::uint8_t>> rows;
};

/// Throws for a unit that breaks the format.
SubpictureUnit ParseSubpictureUnit(std::span<const std::uint8_t> unit);

/// A page of a built disc's menus that has buttons, as a player meets it.
struct MenuPage {
    Bytes still;     ///< The first picture, 720 pixels wide in RGB, as ffmpeg decodes it.
    Bytes overlaid;  ///< The same, with the subpicture laid over it by ffmpeg in the IFO's colours.
    SubpictureUnit unit;
    hli_t highlight;
    std::array<std::uint32_t, 16> palette{};  ///< The menu's, 0x00YYCrCb.
};

/// Every page of the menus of the first title set of the disc folder that has buttons, in their order, the
/// pictures decoded in `scratch`. Its subpicture is the stream that the menu's program chain names for the
/// display of its shape: a wide one for a 16:9 menu.
std::vector<MenuPage> MenuPages(const std::string& disc, const std::string& scratch);

/// A rectangle of a picture 720 pixels wide, in pixels, its right and bottom ends outside it.
struct Box {
    int left, top, right, bottom;
};

/// Where a menu item lies on a frame of that many lines.
Box ItemBox(const MenuCore::MenuItemEditor& item, int lines);

enum class ButtonState { Normal, Selected, Activated };

/// The page as a player shows it with every button in that state: the subpicture laid over the still,
/// each pixel in its colour and contrast, which the unit gives in the normal state and the button's
/// highlight colours give within its rectangle in the other two.
Bytes Shown(const MenuPage& page, ButtonState state);

/// How far a label's letters stand out in a picture: the mean, over the pixels that are letters in the
/// still, of their largest difference in colour from the median of the box's other pixels; with how
/// many letter pixels the still has.
std::pair<double, std::size_t> Legibility(const Bytes& still, const Bytes& picture, const Box& box);

/// Every label reads in each state of the buttons, with their shapes in the state's colours and contrasts:
/// more than 20 letter pixels, standing 48 levels or more from the label's ground.
void ExpectLabelsRead(const MenuPage& page, const std::vector<Box>& labels);

}  // namespace test
