#pragma once

#include <optional>

#include "platform/media/header_field_fault.h"

namespace platform::media {

class MediaInput;

/// The first damage of a Matroska or WebM file's elements, where its readers refuse it and do not say why: an
/// element whose ID or size cannot be read, whose size runs past its parent or the file, is unknown where the
/// format does not allow it, or is too small for what it must hold, or an EBML header that no reader of the
/// format takes. Nothing where the file does not open with an EBML header or no damage is found.
///
/// The walk reads the EBML header, then the segment's elements up to the end of its second cluster: the
/// header, the tracks and the first blocks, which the readers need to open the file. It reads no element's
/// data but the header's few values, so a size in a damaged file costs nothing but its check.
std::optional<HeaderFieldFault> FindMatroskaDamage(MediaInput& input);

}  // namespace platform::media
