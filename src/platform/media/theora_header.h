#pragma once

#include <optional>

#include "platform/media/header_field_fault.h"

namespace platform::media {

class MediaInput;

/// A Theora stream's identification header, among the first pages of an Ogg file, that gives its pictures
/// a rate that no film has. Theora pictures take their times from that rate alone: at thousands a second
/// the film passes in an instant and a title keeps one picture of it, and at a picture an hour a few
/// pictures make days of video. Nothing where the file does not open
/// with an Ogg page or its first pages hold no Theora header, or where the rate is one that films have.
std::optional<HeaderFieldFault> FindTheoraDamage(MediaInput& input);

}  // namespace platform::media
