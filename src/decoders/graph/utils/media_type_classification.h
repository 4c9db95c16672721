#pragma once

#include <memory>

#include "decoders/graph/media_type.h"
#include "decoders/media_info.h"

namespace DirectShow {

/// The media kind of a type and, from its format block, the facts of its video or sound. A record is
/// made only for the video-info and wave formats, and only of a kind that the caller asks for (a non-null
/// pointer); it replaces what the pointer held. `formats_only` takes plain video and sound as of an
/// unidentified format. A null type is of an unknown kind.
MediaKindCode ClassifyMediaType(const MediaType* type, std::unique_ptr<VideoFormatInfo>* video,
                                std::unique_ptr<AudioFormatInfo>* audio, bool formats_only);

}  // namespace DirectShow
