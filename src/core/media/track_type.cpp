#include "core/media/track_type.h"

#include <iterator>
#include <ostream>

namespace {

constexpr std::string_view kTrackTypeNames[] = {
    "NONE",     "NAV",   "HLI",    "Video", "Audio", "AC3", "MPA", "PCM",  "A_PCM48",
    "A_PCM441", "MLP48", "MLP441", "DTS",   "SPU",   "RTI", "VBI", "DIVX", "Program End",
};

bool PrintsItsNumber(TrackType type) {
    using enum TrackType;
    for (TrackType numbered : {HLI, Audio, AC3, MPA, PCM, DTS, SPU, RTI}) {
        if (type == numbered) return true;
    }
    return false;
}

}  // namespace

std::string_view TrackTypeName(TrackType type) {
    const auto index = static_cast<std::size_t>(type);
    return index < std::size(kTrackTypeNames) ? kTrackTypeNames[index] : "";
}

std::string ToString(TrackKey key) {
    const std::string name(TrackTypeName(key.type));
    return PrintsItsNumber(key.type) ? name + '#' + std::to_string(key.number) : name;
}

std::ostream& operator<<(std::ostream& out, TrackType type) { return out << TrackTypeName(type); }

std::ostream& operator<<(std::ostream& out, TrackKey key) { return out << ToString(key); }
