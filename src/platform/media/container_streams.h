#pragma once

// What the engine reads of a container's streams from FFmpeg's description of them.

#include "platform/media/stream_facts.h"

extern "C" {
struct AVFormatContext;
struct AVStream;
}

namespace platform::media {

struct StreamClock;

/// Whether the container's index of the stream's samples, as an MP4's tables make it, puts one beyond the
/// end of the file, or most of them at the time of the one before: the stream cannot be read as it plays,
/// and the library's reading of the file ends at such a sample unless the stream is left out.
bool HasDamagedIndex(AVFormatContext& format, AVStream& stream);

/// The facts of one stream of an opened container, its times counted by `clock`.
StreamFacts FactsOf(AVFormatContext& format, AVStream& stream, const StreamClock& clock);

}  // namespace platform::media
