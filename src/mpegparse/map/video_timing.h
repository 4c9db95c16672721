#pragma once

#include "core/util/clock_ticks.h"
#include "platform/media/stream_facts.h"

struct FinishOptions;
namespace Stream {
class StreamFileEditor;
}

/// The longest gap in a recording's pictures that its title keeps; beyond it, the pictures after it follow
/// on.
inline constexpr Ticks kLongestPictureGap =
    static_cast<Ticks>(platform::media::kLongestClockGap) * kTicksPerSecond;

/// Describes a video stream from the headers in its map, which must have entries, and lays those on one time
/// line: overlaps are removed, gaps are rounded to whole fields, and the last entry is joined to the one
/// before. Each cell gets a chapter point. A GOP that cannot be timed throws, unless it is the last of
/// several.
void FinishVideoStream(const Stream::StreamFileEditor& stream_file, const FinishOptions& options);
