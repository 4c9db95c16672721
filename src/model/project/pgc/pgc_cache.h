#pragma once

#include <cstdint>

#include "core/undo/client_cache.h"

/// The sizes that the host has worked out for a program chain, in bits.
struct PGCCache : AVUndo::ClientCache {
    std::unique_ptr<AVTreeCacheBase> Clone() const override { return std::make_unique<PGCCache>(*this); }

    std::uint64_t bit_count = 0;
    std::uint64_t unencoded_bit_count = 0;  ///< Of the material that is not encoded yet.
    std::uint64_t malleable_bit_count = 0;  ///< Of the material whose size can still change.
};
