#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/errors/dided_message.h"

class DVDStream;
class SFEditor;

namespace SourceMedia {

/// What keeps the pictures of a video stream from a DVD title, past the format of its first ones.
struct PictureFault {
    DidedMessage message;  ///< The rule.
    std::string
        detail;       ///< What the stream has instead, as "4:2:2 chroma" or "a group of pictures that ...".
    double time = 0;  ///< Seconds into the stream.
    /// Where the size or aspect ratio changes, those of the first pictures, which the title has: the aspect
    /// ratio as "4:3" or "16:9", or empty for another.
    std::uint32_t first_width = 0;
    std::uint32_t first_height = 0;
    std::string first_aspect;
};

/// Whether the pictures are to be cut into VOBUs, as a DVD's are: a group of pictures makes one at least.
enum class GroupLength { Free, OfVOBU };

/// The first fault of an MPEG video stream of session `entry`, read from its index in stream order: chroma
/// other than 4:2:0, a picture size or aspect ratio that changes, a group of pictures that does not start
/// with an I picture, and with `OfVOBU` one shown for longer than a VOBU may last, as one does whose every
/// picture repeats a field or a frame. Nothing for a stream without an MPEG map.
std::optional<PictureFault> FindPictureFault(const SFEditor& entry, const DVDStream& video,
                                             GroupLength length);

}  // namespace SourceMedia
