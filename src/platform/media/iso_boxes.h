#pragma once

#include <optional>

#include "platform/media/header_field_fault.h"

namespace platform::media {

class MediaInput;

/// The first damage to the boxes of a file of ISO boxes, as MP4, QuickTime and 3GP files are: a box whose
/// size is less than its header, or runs past the box that holds it or past the end of the file, or a table
/// whose count of entries is more than its box holds, or a chunk that its table of chunk offsets puts at or
/// past the end of the file; then, in a file whose boxes are whole, the first sample that its tables or its
/// fragments' runs put where its data is not (`FirstMisplacedSample`). Nothing for a file that does not open
/// with a file type box, or whose boxes and samples are whole.
///
/// The boxes that hold others are walked through to a depth of 32, and the file's own size bounds every
/// read: a box's size is never taken for an amount to read or to keep.
std::optional<HeaderFieldFault> FirstDamagedBox(MediaInput& input);

/// The first sample that a video track's tables put where its data is not, as `FirstMisplacedVideoSample`
/// finds it, in a file whose boxes are whole: nothing where a box is damaged, which `FirstDamagedBox` tells.
/// The readers take such a track as far as its tables hold, so a film would lose its pictures while its
/// sound plays on.
std::optional<HeaderFieldFault> FirstDamagedVideoSample(MediaInput& input);

/// The first damage of `FirstDamagedBox`, of a file of fragments: nothing where no "moof" box comes before
/// the damage. The readers take a fragment's samples from wherever its runs' counts, sizes and offsets put
/// them, where a damaged table of a whole movie has them leave its track out, so a damaged file of fragments
/// is taken wrong.
std::optional<HeaderFieldFault> FirstDamagedFragment(MediaInput& input);

/// Whether a file of ISO boxes holds fragments: a "moof" box, found by the walk of `FirstDamagedBox`.
bool HoldsFragments(MediaInput& input);

}  // namespace platform::media
