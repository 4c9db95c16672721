/*
 * Supplies the sizes that a disc plan needs before any file exists: the usable sector range, the
 * file system's share, the pack overhead of each stream type and the sizes of the IFO files and
 * their backups. The IFO sizes come from item counts in the project through the two IFOBudget
 * tables, not from real contents. All functions work from their arguments alone and keep no state,
 * so they can be called in any order.
 */
#include "dvd/plan/layout/disc_budget.h"

#include "core/media/dvd_sectors.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/vol_info_editor.h"

namespace {

// The sectors before it are left to the file systems.
constexpr std::uint32_t kFirstVideoSector = 8192;

constexpr std::uint32_t kFileSystemBlocks = 278;
constexpr std::uint32_t kExtraFileSystemBlocks = 3;
constexpr std::uint32_t kFileSystemBlocksPerTitleSet = 5;

// What a typical pack carries.
constexpr double kVideoPayloadBytes = 2005;
constexpr double kAudioPayloadBytes = 2016;
constexpr double kSubpicturePayloadBytes = 2010;

constexpr std::uint32_t kMenuTableBlocks = 6;
constexpr std::uint32_t kParentalTableBlocks = 3;

// An IFO file has room for a few title sets or program chains, and grows with each further one.
struct IFOBudget {
    std::uint32_t blocks;
    std::uint32_t items_included;
    std::uint32_t blocks_per_item;

    std::uint32_t For(std::uint32_t items, bool has_menus) const {
        // The comparison keeps the unsigned subtraction from wrapping when there are fewer items
        // than the base size includes. With the VMGI figures, 5 title sets give 3 + 3 * 3 = 12
        // blocks, or 18 with menus, and 1 title set gives 3.
        const std::uint32_t further_items = items > items_included ? items - items_included : 0;
        return blocks + further_items * blocks_per_item + (has_menus ? kMenuTableBlocks : 0);
    }
};

constexpr IFOBudget kVMGIBudget = {.blocks = 3, .items_included = 2, .blocks_per_item = 3};
constexpr IFOBudget kVTSIBudget = {.blocks = 5, .items_included = 9, .blocks_per_item = 4};

}  // namespace

PlacementLimits GetPlacementLimits(const ZREditor& project) {
    const VolInfoEditor volume = project.GetVolInfo();
    const bool small = volume.GetDiscDiameter() == DDPMasterDefs::eDiscDiameter::EightCm;
    if (volume.GetDiscLayerCount() == DDPMasterDefs::eDiscLayerCount::Single) {
        // Leaves layer_break at its default of 0, which VIDEOTSLayout::Place takes as a single
        // layer.
        return {kFirstVideoSector,
                small ? SingleLayerCapacityBlocks80mm() : SingleLayerCapacityBlocks120mm()};
    }
    const std::uint32_t layer = small ? LayerCapacityBlocks80mm() : LayerCapacityBlocks120mm();
    // The image moves a break up to the next ECC block, which must not take it beyond the layer.
    return {kFirstVideoSector, 2 * layer, layer / kSectorsPerEccBlock * kSectorsPerEccBlock};
}

std::uint32_t UDFOverheadBlocks(std::uint32_t title_set_count, bool extra) {
    // Three title sets give 278 + 3 * 5 = 293 blocks, or 296 with the extra ones.
    return kFileSystemBlocks + title_set_count * kFileSystemBlocksPerTitleSet +
           (extra ? kExtraFileSystemBlocks : 0);
}

double PESOverhead(ETrackType type) {
    switch (type) {
        // The payload constants are doubles, so the division keeps its fraction: 2048 / 2005 is
        // about 1.021 bytes of packs for each byte of video.
        case ETrackType::Video: return kSectorSize / kVideoPayloadBytes;
        case ETrackType::Audio: return kSectorSize / kAudioPayloadBytes;
        case ETrackType::Subpicture: return kSectorSize / kSubpicturePayloadBytes;
        default: return 0.0;
    }
}

std::uint32_t VMGIBlocks(const ZREditor& project) {
    const VMGEditor manager = project.GetVMG();
    return kVMGIBudget.For(project.GetVTSCount(), manager.GetMenuLUCount() > 0) +
           (manager.GetInitialHasPTL() ? kParentalTableBlocks : 0);
}

// The added ECC block matches the gap that ClassicTitleSetPadding leaves before a backup.
std::uint32_t VMGI_BUPBlocks(const ZREditor& project) { return VMGIBlocks(project) + kSectorsPerEccBlock; }

std::uint32_t VTSIBlocks(const ZREditor& project, std::uint32_t index) {
    const VTSEditor title_set = project.GetVTS(index);
    return kVTSIBudget.For(title_set.GetTitleSRPCount(), title_set.GetMenuLUCount() > 0);
}

std::uint32_t VTSI_BUPBlocks(const ZREditor& project, std::uint32_t index) {
    // Equals the IFO's size alone; unlike VMGI_BUPBlocks, it includes no gap.
    return VTSIBlocks(project, index);
}
