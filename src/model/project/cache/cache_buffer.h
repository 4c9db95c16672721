#pragma once

#include <cstdint>
#include <vector>

/// The bytes of one element of a cache.
using CacheBuffer = std::vector<std::uint8_t>;
