/*
 * Computes the free sectors before the IFO and before the backup, either as a fixed gap or by
 * filling the IFO and the menus up to fixed steps.
 */
#include "dvd/plan/layout/title_set_padding.h"

#include <algorithm>
#include <array>
#include <span>

#include "core/media/dvd_sectors.h"

namespace {

// Discs that are edited in place were laid out with exactly these steps, the odd 32,767 too.
constexpr std::array<std::uint32_t, 3> kIFOSteps = {16, 32, 64};
constexpr std::array<std::uint32_t, 5> kMenuSteps = {16, 8'192, 16'384, 32'767, 65'536};

std::uint32_t ReserveToNextStep(std::uint32_t sectors, std::span<const std::uint32_t> steps) {
    // The search is for a step strictly above the size: 20 IFO sectors reserve 12, exactly 16
    // reserve another 16, and 64 or more reserve none.
    const auto next = std::ranges::upper_bound(steps, sectors);
    return next == steps.end() ? 0 : *next - sectors;
}

}  // namespace

std::uint32_t ClassicTitleSetPadding::GetGrowthReserve(const TitleSetSizes&) const { return 0; }

std::uint32_t ClassicTitleSetPadding::GetBUPGap(const TitleSetSizes&) const { return kSectorsPerEccBlock; }

std::uint32_t EditDiscTitleSetPadding::GetGrowthReserve(const TitleSetSizes& sizes) const {
    return ReserveToNextStep(sizes.ifo, kIFOSteps) + ReserveToNextStep(sizes.menu_vob, kMenuSteps);
}

std::uint32_t EditDiscTitleSetPadding::GetBUPGap(const TitleSetSizes& sizes) const {
    // With 20 IFO sectors and 5 VOB sectors the gap is max(5, 12) = 12, which lets the backup grow
    // as far as the IFO can.
    return std::max(std::min<std::uint32_t>(sizes.menu_vob + sizes.title_vobs, kSectorsPerEccBlock),
                    ReserveToNextStep(sizes.ifo, kIFOSteps));
}
