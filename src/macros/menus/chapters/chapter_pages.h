#pragma once

#include <span>
#include <vector>

#include "macros/menus/chapters/page_chain.h"

/// Puts the pages of a chapter menu in order after buttons came or went: closes the gaps, decides how many
/// buttons each page holds, moves buttons between pages, ends the chain after the last page that holds one,
/// and, unless the template fixes their places, lays each page's buttons out in the part of its title-safe
/// area that the page buttons and the title leave free. A slot goes with its button on the centre of its
/// cell; where a text or picture beside the buttons would then leave a page's slots past the title-safe area,
/// on one another or on the page's own items, each slot goes with its middle there instead, its layers kept
/// as the template arranges them.
///
/// The geometry works in a frame of 640 x 480 units, onto which the fractions of item bounds are mapped.
namespace Deduva {

inline constexpr PiDRect kChapterLayoutFrame{{0, 0}, {640, 480}};
/// In fractions of the menu.
inline constexpr PiDRect kChapterSafeArea{0.1, 0.1, 0.9, 0.9};

void BuildChapterMenus(const PGCEditor& page, bool already_first);

/// In the frame: the largest part of the layout area that none of TITLE 0, NEXT 0, PREVIOUS 0, GOUP 0 and
/// ROOT 0 covers.
PiDRect GetFreeArea(const MenuCore::MenuEditor& menu);
/// In fractions of the menu: the title-safe area, within the part of the frame that the template's picture
/// fills, so that the buttons keep off the bands beside a canvas of another shape.
PiDRect GetLayoutArea(const MenuCore::MenuEditor& menu);
/// Ties keep the part left of the first obstacle, then right of it, above it and below it.
PiDRect FindLargestFreeRect(const PiDRect& region, std::span<const PiDRect> obstacles, double min_area = 0.0);
/// An obstacle that ends on the region's left or top edge touches it; one that starts on its right or bottom
/// edge does not.
bool RectsIntersect(const PiDRect& obstacle, const PiDRect& region);

/// How many of the envelopes, in order, each page takes, at most `max_per_page` and never none. The last area
/// serves every page after it.
std::vector<std::uint32_t> PartitionButtons(std::span<const PiDRect> areas,
                                            std::span<const PiDRect> envelopes, std::uint32_t max_per_page);
std::uint32_t CountButtonsThatFit(const PiDRect& area, std::span<const PiDRect> envelopes);
/// The centres of the cells that those buttons take, in reading order, a row of them at one height.
std::vector<PiFPoint> CellsThatFit(const PiDRect& area, std::span<const PiDRect> envelopes);

}  // namespace Deduva
