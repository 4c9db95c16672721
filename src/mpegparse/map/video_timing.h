#pragma once

#include "core/util/clock_ticks.h"

struct FinishOptions;
namespace Stream {
class StreamFileEditor;
}

/// A recording that lost its signal for a while leaves a gap of some seconds in its pictures, which the
/// title keeps so that they stay with their sound. A clock that jumps further has started afresh, as where
/// two recordings were joined: the pictures after it follow on.
inline constexpr Ticks kLongestPictureGap = 10 * kTicksPerSecond;

/// Describes a video stream from the headers in its map, which must have entries, and lays those on one time
/// line: overlaps are removed, gaps are rounded to whole fields, and the last entry is joined to the one
/// before. Each cell gets a chapter point. A GOP that cannot be timed throws, unless it is the last of
/// several.
void FinishVideoStream(const Stream::StreamFileEditor& stream_file, const FinishOptions& options);
