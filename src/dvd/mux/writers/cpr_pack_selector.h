#pragma once

#include <cstdint>

class PackListIterator;

/// Chooses the packs of a protected domain that the mastering plant is to scramble: 150 a second, evenly
/// spread, but never a NAV pack or more than half of the others in a VOBU.
class CPRPackSelector {
public:
    /// To be asked about every pack, in disc order.
    bool Next(const PackListIterator& pack);

private:
    // Data packs of the current VOBU.
    std::uint32_t remaining_ = 0;
    std::uint32_t quota_ = 0;  ///< Yet to be chosen.
    double ratio_ = 0;
};
