#pragma once

#include <optional>
#include <string>

#include "platform/media/header_field_fault.h"

namespace platform::media {

class MediaInput;

/// The first damage that a walk of a container's own structure finds: the elements of a Matroska or WebM
/// file, the chunks of an AVI file, the boxes of an MP4, QuickTime or 3GP file, the tags of an FLV file, or
/// the first PES header of each stream that a transport stream's tables declare, the frames of a bare DV
/// file, the rate of an Ogg file's Theora pictures or its pages, or the STREAMINFO of a FLAC file against its
/// first frame. Nothing for a file of another kind, or one whose walk finds no damage. It is asked once a
/// file has been refused, to say where the damage lies.
std::optional<HeaderFieldFault> FindContainerDamage(MediaInput& input);

/// The same of the file at `path`; nothing where it does not open.
std::optional<HeaderFieldFault> FindContainerDamage(const std::string& path);

/// The first damage to the chunks of the AVI file at `path` (see `FindAviDamage` of a medium); nothing where
/// it does not open or is not an AVI file.
std::optional<HeaderFieldFault> FindAviDamage(const std::string& path);

/// The first frame of the bare DV file at `path` whose header gives another system than its length (see
/// `FindDvDamage` of a medium); nothing where it does not open or is not a bare DV file.
std::optional<HeaderFieldFault> FindDvDamage(const std::string& path);

/// The rate that the Theora header of the Ogg file at `path` gives its pictures where no film has it (see
/// `FindTheoraDamage` of a medium); nothing where it does not open or holds no Theora stream.
std::optional<HeaderFieldFault> FindTheoraDamage(const std::string& path);

/// The damaged tag of the FLV file at `path` that the readers take wrong (see `FindFlvMisreadTag` of a
/// medium); nothing where it does not open or is not an FLV file.
std::optional<HeaderFieldFault> FindFlvMisreadTag(const std::string& path);

}  // namespace platform::media
