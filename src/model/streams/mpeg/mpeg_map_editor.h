#pragma once

#include "core/util/clock_ticks.h"
#include "schema/stream/audio_framesize.h"
#include "schema/stream/entry.h"
#include "schema/stream/mpeg_map.h"

/// The times of an MPEG map count this many to the second, modulo 2^32.
inline constexpr std::uint32_t kMapTicksPerSecond = k90kHzTicksPerSecond;

namespace Stream {

/// The index of one MPEG stream: the points at which it can be entered, with their times and positions.
///
/// Planning reads it again and again. Once the session tree is in static storage, reading a field of an entry
/// takes constant time and allocates nothing.
class MPEGMapEditor : public MPEGMapEditorBase {
public:
    using MPEGMapEditorBase::MPEGMapEditorBase;

    /// What a time, a picture number or a block number reads as until it is set.
    static constexpr std::uint32_t kUnknown = 0xFFFF'FFFF;
};

}  // namespace Stream
