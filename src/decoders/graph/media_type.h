#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "decoders/graph/guid.h"

namespace platform::media {
struct StreamFacts;
}

namespace DirectShow {

/// What flows through a connection: the kind of medium, its coding and the format block that describes
/// it. The block is kept as the bytes of the record that `formatType` names (see format_block.h), since
/// readers take fields from it by offset.
struct MediaType {
    Guid majorType;
    Guid subtype;
    bool fixedSizeSamples = false;
    bool temporalCompression = false;
    std::uint32_t sampleSize = 0;  ///< Bytes of each sample when they are of a fixed size.
    Guid formatType;
    std::vector<std::uint8_t> format;

    /// The demuxer's facts of the stream behind a splitter's output; null elsewhere.
    std::shared_ptr<const platform::media::StreamFacts> facts;

    bool HasFormat() const { return !format.empty(); }

    /// Whether a type with partly given fields (a null GUID stands for any) admits this one.
    bool MatchesPartial(const MediaType& partial) const;

    bool operator==(const MediaType& other) const;
};

}  // namespace DirectShow
