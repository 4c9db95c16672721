#pragma once

#include <cstdint>

#include "core/util/sector.h"

// What a DVD holds, in sectors.

/// One of the two layers of a dual-layer disc.
constexpr std::uint32_t LayerCapacityBlocks120mm() { return 4'270'000'000 / kSectorSize; }
constexpr std::uint32_t LayerCapacityBlocks80mm() { return 1'330'000'000 / kSectorSize; }

constexpr std::uint32_t SingleLayerCapacityBlocks120mm() { return 4'700'000'000 / kSectorSize; }
constexpr std::uint32_t SingleLayerCapacityBlocks80mm() { return 1'460'000'000 / kSectorSize; }

/// A VOB file stays below 1 GiB, and is a whole number of 16-sector error-correction blocks.
inline constexpr std::uint32_t kMaxVOBFileSectors = 524'272;
