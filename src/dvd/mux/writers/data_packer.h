#pragma once

#include "dvd/mux/writers/pack_builder.h"

class CTrackESAccessor;
class PackListIterator;

/// Writes the packs of video, audio, subpictures and DIVX records: one packet each, laid out as the
/// multiplexer planned it.
class CDataPacker {
public:
    /// The payload is read from `track` straight into `sector`; without a track it is zeros. A `scrambled`
    /// pack is only marked as such, for the mastering plant.
    static void Pack(const PackListIterator& pack, bool scrambled, PackBuffer sector,
                     CTrackESAccessor* track);
};
