#pragma once

#include <cstdint>

#include "dvd/mux/time/time_code.h"
#include "dvd/mux/writers/pack_builder.h"

class CTrackESAccessor;
class PackListIterator;

/// Writes the pack that opens each VOBU, with its PCI and DSI.
class CNavPacker {
public:
    /// `aps` selects the analog copy protection, from 0 for none to 3.
    CNavPacker(std::uint8_t aps, VideoType video_type) : aps_(aps), video_type_(video_type) {}

    /// `highlights` is null for a VOBU that has none, and otherwise stands in the VOBU's highlight.
    void Pack(const PackListIterator& pack, PackBuffer sector, CTrackESAccessor* highlights) const;

private:
    std::uint8_t aps_;
    VideoType video_type_;
};
