#pragma once

#include <optional>

#include "platform/media/header_field_fault.h"

namespace platform::media {

class MediaInput;

/// The first damage of an FLV file's tags, where its reader goes on past it and does not say why: a header
/// whose data offset leaves no header or runs past the file, a tag cut in its header, of a type that no tag
/// has, whose data runs past the file, whose size the size after it does not repeat, or that ends the file
/// without that size; an audio tag whose sound format or sample size is not the one of the audio tag before
/// it; or a file shorter than the size that its metadata gives. Nothing where the file does not open with an
/// FLV header or no damage is found. The walk reads the tags' headers and audio tags' first byte only.
std::optional<HeaderFieldFault> FindFlvDamage(MediaInput& input);

/// The first damage of an FLV file's tags where it is one that the readers take wrong whatever the file's
/// length: an audio tag whose sound format or sample size is not the one of the audio tag before it, which
/// they take for a second sound, or a tag whose size takes in the tags that follow it, whose pictures and
/// sound they lose.
std::optional<HeaderFieldFault> FindFlvMisreadTag(MediaInput& input);

/// The length in seconds that an FLV file's metadata gives its film (the "duration" of the first tag's
/// "onMetaData"); nothing where the file is no FLV file or its first tag gives none.
std::optional<double> FlvDeclaredDuration(MediaInput& input);

}  // namespace platform::media
