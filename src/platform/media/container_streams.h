#pragma once

// What the engine reads of a container's streams from FFmpeg's description of them.

#include "platform/media/stream_facts.h"

extern "C" {
struct AVFormatContext;
struct AVStream;
}

namespace platform::media {

struct StreamClock;

/// The facts of one stream of an opened container, its times counted by `clock`.
StreamFacts FactsOf(AVFormatContext& format, AVStream& stream, const StreamClock& clock);

}  // namespace platform::media
