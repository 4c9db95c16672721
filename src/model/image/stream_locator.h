#pragma once

#include "core/util/ref_ptr.h"

class rt_stream;

namespace Image {

class DirEntry;

/// The two bodies of data that a file can have. Only files of a Macintosh have the second.
enum class Fork { Data, Resource };

/// Supplies the bytes of those files of an image that are not read from the host (`IsStream`).
class StreamLocator {
public:
    virtual ~StreamLocator() = default;

    /// A stream that stands at the first byte of the fork, or null for a file that is not this locator's.
    /// The stream of a title set's VOB file runs on through the parts that follow it.
    virtual ref_ptr<rt_stream> open_stream(const DirEntry& entry, bool with_sector_headers, Fork fork) = 0;
};

}  // namespace Image
