/*
 * Chooses the sector at which a two-layer image changes layers. It reads the extents already given
 * to the files and changes none of them; the answer tells the caller how far to move the files. A
 * break named in the options comes before one at the full capacity of the first layer.
 */
#include "dvd/udf/layer_break.h"

#include <algorithm>

#include "core/errors/file_error.h"
#include "core/errors/file_system_messages.h"
#include "core/media/disc_capacity.h"
#include "core/media/dvd_file_names.h"
#include "core/media/dvd_sectors.h"
#include "dvd/udf/directory_tree.h"
#include "dvd/udf/forks.h"
#include "dvd/udf/image_layout.h"
#include "schema/image/layer_options.h"
#include "schema/image/master_options.h"

namespace {

using Image::DirEntry;

// The whole ECC blocks of the first of two layers, in sectors.
constexpr std::uint32_t kFirstLayerOf8Cm =
    LayerCapacityBlocks80mm() / kSectorsPerEccBlock * kSectorsPerEccBlock;
// Dividing and multiplying again drops the part of a block at the end, so the capacity is a
// multiple of the block size.
constexpr std::uint32_t kFirstLayerOf12Cm =
    LayerCapacityBlocks120mm() / kSectorsPerEccBlock * kSectorsPerEccBlock;

/// Invalid if neither fork of any file covers the sector.
DirEntry FindFileAtSector(const DirEntry& root, std::uint32_t sector) {
    const auto covers = [sector](std::uint32_t first, std::uint32_t count) {
        // The comparison comes first because the subtraction is unsigned. Subtracting also avoids
        // an overflow of `first + count`, and a count of zero covers nothing.
        return sector >= first && sector - first < count;
    };
    const EntryList files = AllFiles(root);
    const auto found = std::ranges::find_if(files, [&](const DirEntry& file) {
        return covers(file.GetExtent(), file.GetSectors()) ||
               covers(file.GetResourceExtent(), ResourceForkSectors(file));
    });
    return found == files.end() ? DirEntry() : *found;
}

std::uint32_t BreakAtCapacity(const DirEntry& root, DDPMasterDefs::eDiscDiameter diameter) {
    const std::uint32_t capacity =
        diameter == DDPMasterDefs::eDiscDiameter::EightCm ? kFirstLayerOf8Cm : kFirstLayerOf12Cm;
    const DirEntry file = FindFileAtSector(root, capacity);
    // If no fork reaches the first sector beyond the capacity, a second layer is taken to be
    // needless, and that is an error here.
    if (!file.IsValid()) QK_X::Throw(msg::kFitsOnSingleLayer);
    if (file.GetIsAV()) FileError::ThrowWithText(msg::kLayerBreakNotSet, file.GetPathName());
    return capacity;
}

std::uint32_t WantedBreak(const DirEntry& root, const Image::MasterOptions& master) {
    const Image::LayerOptions layers = master.GetLayerOptions();
    // The video folder is searched first, so its file wins if both folders have one of that name.
    for (const char* folder : {kVideoZoneFolder, kAudioZoneFolder}) {
        const DirEntry file = ChildNamed(ChildNamed(root, folder), layers.GetLayerBreakFileName());
        if (file.IsValid()) return file.GetExtent() + layers.GetLayerBreakLogicalBlock();
    }
    return BreakAtCapacity(root, master.GetDiscDiameter());
}

}  // namespace

std::optional<LayerBreak> ChooseLayerBreak(const DirEntry& root, const Image::MasterOptions& master,
                                           std::uint32_t end_sector) {
    if (master.GetLayerCount() != 2) return std::nullopt;
    const std::uint32_t wanted = WantedBreak(root, master);

    std::uint32_t first_layer = wanted;
    // On the opposite track path the second layer runs back over the first, so it cannot be the longer one.
    if (const std::uint32_t total = ImageSectorsFor(end_sector);
        master.GetLayerOptions().GetIsOppositeTrackPath() && total > wanted) {
        // With a wanted break at 1000 and a total of 2400, the second layer would have 1400
        // sectors, so the first is raised to 1400 as well.
        first_layer = std::max(first_layer, total - wanted);
    }
    // In blocks of 16 sectors, 1400 becomes 1408 and the shift 408. Moving the files up by the
    // shift brings the wanted sector exactly onto the break.
    first_layer = RoundUpToMultiple(first_layer, kSectorsPerEccBlock);
    return LayerBreak{first_layer, first_layer - wanted};
}
