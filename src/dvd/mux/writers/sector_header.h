#pragma once

#include <array>
#include <cstdint>

#include "core/media/dvd_sectors.h"

class CDomainNode;

/// The copyright management information (CPR_MAI) before a sector of an encrypted disc.
using SectorHeader = std::array<std::uint8_t, kSectorHeaderSize>;

/// For the IFO and BUP files of `domain`.
SectorHeader NavigationSectorHeader(const CDomainNode& domain);

/// For a pack of `domain`, which must have its title set number if it is protected.
SectorHeader PackSectorHeader(const CDomainNode& domain, bool scrambled);
