#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "support/files.h"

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

}  // namespace test
