#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/media/header_field_fault.h"

namespace platform::media {

class MediaInput;

/// Where the boxes lie that an MP4 or QuickTime file's samples are found by, as a walk of its boxes found
/// them whole: every box here lies within the file and holds its header.
struct SampleBoxes {
    /// A box: where it begins, where its fields begin after its header, and where it ends.
    struct Extent {
        std::uint64_t at = 0;
        std::uint64_t body = 0;
        std::uint64_t end = 0;
    };
    std::vector<Extent> tables;     ///< Each track's "stbl", in the file's order.
    std::vector<bool> video;        ///< Whether each of `tables` is a video track's, as its handler says.
    std::vector<Extent> fragments;  ///< Each "moof" of the file, in its order.
    std::vector<Extent> data;       ///< Each "mdat" of the file, in its order.
    std::vector<Extent> defaults;   ///< Each "trex", which gives a track's fragments their defaults.
};

/// The first sample that a file's tables put where its data is not: a sample that runs past the "mdat" box
/// that it begins in, or past the end of the file, as its chunk's offset and the sizes before it place it;
/// runs of chunks that do not follow one another or give other than the table of sizes' count of samples,
/// and a table of times for another count; a fragment's run whose data begins past the file or whose
/// samples run past their "mdat". Nothing where every sample lies within the data.
///
/// Each table is read once, through a window of its own, so the cost is that of reading the tables.
std::optional<HeaderFieldFault> FirstMisplacedSample(MediaInput& input, std::uint64_t file_size,
                                                     const SampleBoxes& boxes);

/// The first sample of a video track, as its handler names it, that its tables put where its data is not,
/// as `FirstMisplacedSample` finds them; the fragments are not walked.
std::optional<HeaderFieldFault> FirstMisplacedVideoSample(MediaInput& input, std::uint64_t file_size,
                                                          const SampleBoxes& boxes);

}  // namespace platform::media
