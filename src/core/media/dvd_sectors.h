#pragma once

#include <cstdint>

#include "core/util/sector.h"

/// The sectors that share one error-correcting code, and are therefore lost together.
inline constexpr std::uint32_t kSectorsPerEccBlock = 16;

/// The copyright management information (CPR_MAI) that goes before each sector in a master's image.
inline constexpr int kSectorHeaderSize = kSectorSizeWithHeader - kSectorSize;
