#pragma once

#include <optional>

#include "platform/media/header_field_fault.h"

namespace platform::media {

class MediaInput;

/// The first damage to the chunks of an AVI file: a chunk whose size runs past the list that holds it or
/// past the end of the file, a header list that is missing or holds too little, a stream's header or format
/// that is cut short or gives a value that leaves its pictures or sound unplayable, or an entry of its
/// index that points outside its movie data or at a chunk of another ID or size. Nothing for a file that
/// is not a RIFF form of "AVI ", or whose chunks are whole.
///
/// The walk reads the headers and every chunk's header and index entry up to a bound, through a window of
/// the file's bytes: no size that the file gives is taken for an amount to read or to keep.
std::optional<HeaderFieldFault> FindAviDamage(MediaInput& input);

}  // namespace platform::media
