#pragma once

#include <optional>

#include "platform/media/header_field_fault.h"

namespace platform::media {

class MediaInput;

/// The first damage of an Ogg file's pages, which its reader passes over with the sound or pictures that
/// they hold, or times wrongly, without a word: a page cut short, of a version that no page has, whose bytes
/// do not give its checksum, after which bytes open no page, numbered out of turn in its stream, or whose
/// granule position is -1 where a packet ends on it, or goes back against those of the pages of its stream
/// around it; an Opus stream whose pre-skip reaches past its first page of sound, and a FLAC stream whose
/// STREAMINFO gives another rate than its first frame (see `FlacRateFault`). Nothing where the file
/// does not open with a page or no damage is found. The walk reads every byte of the file.
std::optional<HeaderFieldFault> FindOggDamage(MediaInput& input);

}  // namespace platform::media
