#pragma once

#include <optional>

#include "platform/media/header_field_fault.h"

namespace platform::media {

class MediaInput;

/// The first frame of a bare DV file whose header gives it another system than its length does: the DSF
/// bit of its header block gives 525 lines (10 sequences a channel) or 625 (12), and where the next frame's
/// header lies only at the other system's length, the bit is damaged. The file's reader takes the frame by
/// its bit, misses the next frame's start and loses every picture after it without a word. Nothing where
/// the file does not begin with a DV frame's header block, or no such frame is found.
std::optional<HeaderFieldFault> FindDvDamage(MediaInput& input);

}  // namespace platform::media
