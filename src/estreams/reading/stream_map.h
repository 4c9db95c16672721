#pragma once

#include <cstdint>

#include "core/util/clock_ticks.h"

class DVDBaseStream;

namespace Stream {
class MPEGMapEditor;
}

/// The map of a stream, out of its session file. One without entries throws.
Stream::MPEGMapEditor LoadMap(const DVDBaseStream& stream);

/// The times of an MPEG map count this many to the second, modulo 2^32.
inline constexpr std::int64_t kMapTicksPerSecond = kTicksPerSecond / kTicksPer90kHz;

/// How long after `origin` a time of the map lies, across a wrap. It may lie up to a second before.
constexpr std::int64_t MapTicksSince(std::uint32_t origin, std::uint32_t time) {
    return static_cast<std::uint32_t>(time - origin + kMapTicksPerSecond) - kMapTicksPerSecond;
}

constexpr double MapTicksToSeconds(std::int64_t ticks) {
    return static_cast<double>(ticks) / kMapTicksPerSecond;
}
