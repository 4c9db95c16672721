#pragma once

#include <array>
#include <cstdint>

/// A copy of what the navigation machine keeps, taken between two calls: where on the disc it stands, and
/// its registers. Numbers are those of the disc, from 1, with 0 for none.
struct NavigationState {
    std::int32_t domain = 1;      ///< 1 First Play, 2 video manager menu, 3 title-set menu, 4 title.
    std::int32_t play_state = 9;  ///< 1 playing, 6 paused, 8 stopped, 9 no disc.
    std::uint8_t title_set = 0;   ///< VTSN.
    std::uint16_t title = 0;      ///< TTN: SPRM4 in a title, else the one that the menus keep.
    std::uint16_t pgc = 0;        ///< PGCN of the domain.
    std::uint8_t program = 0;     ///< PGN.
    std::uint8_t cell = 0;        ///< CN.
    std::array<std::uint16_t, 24> sprm{};
    std::array<std::uint16_t, 16> gprm{};
    std::uint32_t cell_starts = 0;  ///< How many cells have started since the disc was loaded.
};
