#pragma once

#include <optional>

#include "platform/media/header_field_fault.h"

namespace platform::media {

class MediaInput;

/// The first damage of a Matroska or WebM file's elements, where its readers refuse it and do not say why: an
/// element whose ID or size cannot be read, whose size runs past its parent or the file, is unknown where the
/// format does not allow it, or is too small for what it must hold, a block of a track that the file's tracks
/// do not list, or an EBML header that no reader of the format takes. Nothing where the file does not open
/// with an EBML header or no damage is found.
///
/// The walk reads the EBML header, then the segment's elements to the end of the file, every cluster and
/// block among them. It reads no element's data but the header's few values, the tracks' numbers and the
/// first bytes of each block, so that a film of hours costs a read of each element's header.
std::optional<HeaderFieldFault> FindMatroskaDamage(MediaInput& input);

/// The same where the damage is to a block, its size or its track: the readers go on at the next cluster
/// that they find and lose what the rest of the damaged one held. Nothing for damage elsewhere, as to a
/// cluster's size, which they find their way past.
std::optional<HeaderFieldFault> FindDamagedMatroskaBlock(MediaInput& input);

}  // namespace platform::media
