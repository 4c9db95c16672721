#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/media/header_field_fault.h"
#include "platform/media/stream_facts.h"

namespace platform::media {

/// A sound stream of a container of the name `container` whose header gives a rate below `lowest_rate` or
/// above those of real sound, or channels that no sound mixed down has, which no decoder of the engine
/// takes; the field is named as the sound's format names it where the decoder reads it from the format's own
/// header.
std::optional<HeaderFieldFault> SoundFieldFault(std::string_view container, const StreamFacts& stream,
                                                std::uint32_t lowest_rate = 1);

}  // namespace platform::media
