#pragma once

#include <cstdint>

#include "core/util/tickler.h"

/// Tells a tickler, if there is one, how far a copy has come, and answers whether to cancel it.
inline bool ReportCopyProgress(std::uint64_t bytes_done, std::uint64_t total_bytes, const Tickler* tickler) {
    if (!tickler) return false;
    tickler->Tickle(total_bytes == 0 ? 1.0
                                     : static_cast<double>(bytes_done) / static_cast<double>(total_bytes));
    return tickler->IsCancelled();
}
