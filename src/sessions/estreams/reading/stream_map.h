#pragma once

#include <cstdint>

#include "model/streams/mpeg/mpeg_map_editor.h"

class DVDBaseStream;

/// The map of a stream, out of its session file. One without entries throws.
Stream::MPEGMapEditor LoadMap(const DVDBaseStream& stream);

/// How long after `origin` a time of the map lies, across a wrap. It may lie up to a second before.
constexpr std::int64_t MapTicksSince(std::uint32_t origin, std::uint32_t time) {
    return std::int64_t{time - origin + kMapTicksPerSecond} - kMapTicksPerSecond;
}

constexpr double SecondsSince(std::uint32_t origin, std::uint32_t time) {
    return static_cast<double>(MapTicksSince(origin, time)) / kMapTicksPerSecond;
}
