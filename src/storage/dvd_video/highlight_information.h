#pragma once

#include "storage/bsp/bsp_atom.h"
#include "storage/bsp/bsp_molecule.h"

/// A button by its number from 1; 0 is none.
using ButtonNumberField = BSPPaddedAtom<8, 6>;

/// The button groups: one for each display format that needs buttons of its own.
struct BTN_MD : BSPMolecule<BTN_MD, 2> {
    BSPPaddedAtom<4, 2> group_count;
    std::array<BSPPaddedAtom<4, 3>, 3> group_display_types;
};

/// General highlight information. Times are presentation times of the 90 kHz clock.
struct HL_GI : BSPMolecule<HL_GI, 22> {
    /// For either of the end times.
    static constexpr std::uint32_t kNever = 0xFFFF'FFFF;

    BSPPaddedAtom<16, 2> status;
    BSPAtom<32> start_time;
    BSPAtom<32> end_time;
    BSPAtom<32> selection_end_time;
    BTN_MD button_mode;
    BSPAtom<8> button_offset;
    BSPPaddedAtom<8, 6> button_count;
    BSPPaddedAtom<8, 6> numeric_button_count;
    BSP_RESERVED_BYTES(1);
    ButtonNumberField forced_selection;
    ButtonNumberField forced_activation;
};

/// A value for each of the four kinds of pixel in a subpicture.
struct PixelKindValues : BSPMolecule<PixelKindValues, 2> {
    BSPAtom<4> emphasis2;
    BSPAtom<4> emphasis1;
    BSPAtom<4> pattern;
    BSPAtom<4> background;
};

/// How a selected button looks.
struct SL_COLI : BSPMolecule<SL_COLI, 4> {
    PixelKindValues colors;  ///< Indices into the program chain's palette.
    PixelKindValues contrasts;
};

/// How an activated button looks.
using AC_COLI = SL_COLI;

struct BTN_COLI : BSPMolecule<BTN_COLI, 8> {
    SL_COLI selection;
    AC_COLI action;
};

/// A button's rectangle, in pixels, with both ends included.
struct BTN_POSI : BSPMolecule<BTN_POSI, 6> {
    BSPAtom<2> color_number;  ///< A colour set, from 1.
    BSPAtom<10> start_x;
    BSP_RESERVED_BITS(2);
    BSPAtom<10> end_x;
    BSPAtom<2> auto_action_mode;
    BSPAtom<10> start_y;
    BSP_RESERVED_BITS(2);
    BSPAtom<10> end_y;
};

/// The buttons that the arrow keys lead to.
struct AJBTN_POSI : BSPMolecule<AJBTN_POSI, 4> {
    ButtonNumberField upper;
    ButtonNumberField lower;
    ButtonNumberField left;
    ButtonNumberField right;
};

struct BTNI : BSPMolecule<BTNI, 18> {
    BTN_POSI position;
    AJBTN_POSI neighbours;
    BSPAtom<64> command;  ///< One navigation command, as a program chain holds them.
};

using BTN_COLIT = std::array<BTN_COLI, 3>;
using BTNIT = std::array<BTNI, 36>;

/// The highlight information of a navigation pack, which is also the whole of a highlight stream file.
struct HLI : BSPMolecule<HLI, 694> {
    HL_GI general;
    BTN_COLIT color_sets;
    BTNIT buttons;
};
