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
struct [[nodiscard]] CopiedSound {
    MediaStatus status = MediaStatus::Failed;
    /// Seconds from the container's start at which the first packet written begins.
    double first = 0.0;
    std::size_t packets = 0;
    /// Seconds from the start of the first packet written to the end of the last.
    double length = 0.0;
    /// Whether the file's packets of the stream ended before the end of the span, which the copy then holds
    /// all of from its first packet on: sound that ends before the pictures do. Not where the read broke off.
    bool ran_out = false;
};

/// Which sound stream of a file: the one of number `number`, as the decoders number a file's streams (from 1,
/// over those of pictures and of sound that can be decoded, attached pictures apart), or, where
/// `stream_id` is not -1, the one of an MPEG program stream that carries these container ids.
struct SoundChoice {
    std::size_t number = 0;
    std::int32_t stream_id = -1;
    std::int32_t sub_stream_id = -1;
};

/// Writes the packets of the file's sound stream that `choice` names, as the container stores them, when that
/// stream's codec is `codec` (`Unsupported` otherwise): from the first packet that lies more after `start`
/// than before it, to the last that begins before `end`, in seconds of the stream's own time, which begins at
/// its first packet and runs on across a clock that jumps. A container stores AC-3 and MPEG audio in whole
/// frames, so that its packets make the elementary stream. A failure of `write` ends the copy with the status
/// that it answers.
CopiedSound CopySoundPackets(const std::string& path, const SoundChoice& choice, std::string_view codec,
                             double start, double end,
                             const std::function<MediaStatus(std::span<const std::uint8_t>)>& write);

}  // namespace platform::media
