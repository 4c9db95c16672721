#pragma once

#include <span>

#include "decoders/graph/guid.h"
#include "decoders/graph/media_type.h"

namespace platform::media {
struct StreamFacts;
}

namespace DirectShow {

/// The media type of a demuxed stream, as a splitter's output announces it: the coding as a subtype and a
/// format block laid out as the format readers expect (MPEG-1 and MPEG-2 video with their sequence
/// headers, other video as a video-info header, sound as a wave format), linked to the stream's facts.
MediaType StreamMediaType(const std::shared_ptr<const platform::media::StreamFacts>& facts);

/// The subtype of a file's bytes as a stream source announces them: the container, as far as its first
/// bytes tell; null for any other.
Guid StreamSubtype(std::span<const std::uint8_t> head);

}  // namespace DirectShow
