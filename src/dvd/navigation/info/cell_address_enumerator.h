#pragma once

#include <vector>

#include "dvd/ifo/address_tables.h"

class CBlockNode;

namespace CellAddressEnumerator {

/// The contiguous pieces of a block's cells, VOB by VOB. An interleaved unit in which several cells meet is
/// listed whole for each of them.
std::vector<CPI> Enumerate(const CBlockNode& block);

}  // namespace CellAddressEnumerator
