#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/media/status.h"

namespace platform::media {

/// What `CopySoundPackets` wrote.
struct CopiedSound {
    MediaStatus status = MediaStatus::Failed;
    /// Seconds from the container's start at which the first packet written begins.
    double first = 0.0;
    std::size_t packets = 0;
};

/// Writes the packets of the file's sound stream of number `number`, as the decoders number a file's
/// streams (from 1, over those of pictures and of sound that can be decoded, attached pictures apart), as
/// the container stores them, when that stream's codec is `codec` (`Unsupported` otherwise): from
/// the first packet that lies more after `start` than before it, to the last that begins before `end`, in
/// seconds of the stream's own time, which begins at its first packet. A container stores AC-3 a frame to a
/// packet, so that they make its elementary stream. A failure of `write` ends the copy with the status that
/// it answers.
CopiedSound CopySoundPackets(const std::string& path, std::size_t number, std::string_view codec,
                             double start, double end,
                             const std::function<MediaStatus(std::span<const std::uint8_t>)>& write);

}  // namespace platform::media
