#pragma once

#include <cstdint>

#include "core/media/disc_capacity.h"
#include "schema/e_track_type.h"

class ZREditor;

// The sizes that are reckoned with before anything is multiplexed, in sectors.

/// The arguments of `VIDEOTSLayout::Place` that follow from the kind of disc.
struct PlacementLimits {
    std::uint32_t first_sector = 0;
    std::uint32_t end_sector = 0;
    std::uint32_t layer_break = 0;  ///< 0 on a single layer.
};

PlacementLimits GetPlacementLimits(const ZREditor& project);

/// The structures of the UDF and ISO 9660 file systems.
std::uint32_t UDFOverheadBlocks(std::uint32_t title_set_count, bool extra);

/// Bytes of packs for each byte of an elementary stream; 0 for a track that fills no packs.
double PESOverhead(ETrackType type);

std::uint32_t VMGIBlocks(const ZREditor& project);
/// With the gap in front of it.
std::uint32_t VMGI_BUPBlocks(const ZREditor& project);

// The title set's index counts from 0.
std::uint32_t VTSIBlocks(const ZREditor& project, std::uint32_t index);
std::uint32_t VTSI_BUPBlocks(const ZREditor& project, std::uint32_t index);
