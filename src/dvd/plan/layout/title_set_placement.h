#pragma once

#include <cstdint>
#include <vector>

class TitleSetLayout;

// The three ways in which title sets get their sectors, and with them their numbers, which rise with the
// position on the disc.

/// The sectors from `start` up to, and not including, `end`.
struct SectorRange {
    std::uint32_t start = 0;
    std::uint32_t end = 0;

    std::uint32_t Size() const { return end - start; }
};

/// One behind the other, in the order given.
void PlaceInSequence(const std::vector<TitleSetLayout*>& title_sets, std::uint32_t start);

/// Those that keep their files stay where they are, and the others go into the gaps.
void PlaceAroundKeptFiles(const std::vector<TitleSetLayout*>& title_sets, SectorRange room);

/// The largest fill the first layer, the next one lies across the break at a place where a player may pause,
/// and the rest go into the gaps.
void PlaceOnTwoLayers(const std::vector<TitleSetLayout*>& title_sets, SectorRange room,
                      std::uint32_t layer_break);
