#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/media/header_field_fault.h"

namespace platform::media {

class ByteWindow;
class MediaInput;

/// The first frame of a bare DV file whose header gives it another system than its length does: the DSF
/// bit of its header block gives 525 lines (10 sequences a channel) or 625 (12), and where the next frame's
/// header lies only at the other system's length, the bit is damaged. The file's reader takes the frame by
/// its bit, misses the next frame's start and loses every picture after it without a word. Nothing where
/// the file does not begin with a DV frame's header block, or no such frame is found.
std::optional<HeaderFieldFault> FindDvDamage(MediaInput& input);

/// A DV frame stored in a chunk of `size` bytes at `at` of a container, named by `chunk` ("\"00dc\" chunk
/// at byte 2048"), whose header gives 625 lines where the chunk holds a whole frame of 525 lines: its
/// decoder reads the frame by its bit, past the chunk's end, and loses it. Nothing for a chunk that holds
/// no DV frame, or a frame that its chunk holds whole by its bit.
std::optional<HeaderFieldFault> FindDvChunkDamage(ByteWindow& window, std::uint64_t at, std::uint64_t size,
                                                  const std::string& chunk);

}  // namespace platform::media
