#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/media/header_field_fault.h"

namespace platform::media {

class MediaInput;

/// The bytes of a FLAC STREAMINFO block, without the header of the block.
inline constexpr std::size_t kStreamInfoBytes = 34;

/// A STREAMINFO block (`stream_info`, of `kStreamInfoBytes`) whose rate is not that which the first frame's
/// header, `frame` from the byte `frame_at` of the file, gives of itself: its decoder resamples the frames
/// by the one and the reader times them by the other, and the sound is taken short or long. Nothing where
/// the two agree, the frame gives no rate of its own, or `frame` opens with no frame's header whose
/// checksum holds.
std::optional<HeaderFieldFault> FlacRateFault(std::span<const std::uint8_t> stream_info,
                                              std::span<const std::uint8_t> frame, std::uint64_t frame_at);

/// The same of a bare FLAC file (one that opens with "fLaC", after an ID3v2 tag or none), of its STREAMINFO
/// and its first frame; nothing for a file of another kind.
std::optional<HeaderFieldFault> FindFlacDamage(MediaInput& input);

}  // namespace platform::media
