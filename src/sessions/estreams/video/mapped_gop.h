#pragma once

#include <vector>

#include "core/util/clock_ticks.h"
#include "sessions/estreams/au_info.h"

namespace Stream {
class MPEGMapEditor;
}

/// One entry of a video stream's map as access units. It is made from the headers that the map holds, without
/// the media file.
struct MappedGOP {
    std::vector<AUInfo> units;  ///< In decoding order.
    AUInfo whole;               ///< The first picture shown, with the size, place and duration of them all.
};

/// Times that the entry lacks are worked out on the way, and stored in it.
MappedGOP BuildGOPAUs(const Stream::MPEGMapEditor& map, std::uint32_t entry_index, Ticks field_ticks,
                      bool progressive_sequence);
