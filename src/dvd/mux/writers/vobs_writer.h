#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "dvd/mux/packs/pack_iterators.h"
#include "dvd/mux/tracks/track_es_accessor.h"
#include "dvd/mux/writers/cpr_pack_selector.h"
#include "dvd/mux/writers/nav_packer.h"

class CVideoNode;

/// Makes the packs of a multiplexed VOB set, in disc order. A pack has the same bytes whether those before it
/// were written or skipped. The media of a stream are open from its first written pack to its last.
class VOBSWriter {
public:
    explicit VOBSWriter(const CVideoNode& video);

    /// The sector of the next pack.
    std::uint32_t GetIndex() const { return packs_.GetIndex(); }
    bool AtEnd() const { return packs_.AtEnd(); }

    /// Answers whether the pack is marked for scrambling.
    bool WritePack(PackBuffer sector);
    /// Touches no media.
    void SkipPack();

private:
    /// One stream of one VOB.
    struct Source {
        std::uint64_t position = 0;  ///< The bytes in the packs so far.
        std::optional<CTrackESAccessor> accessor;
    };

    static CTrackESAccessor* FindPayload(const PackListIterator& pack, Source& source);
    static CTrackESAccessor* FindHighlight(const PackListIterator& pack, Source& source);
    void Advance(Source& source);

    TitlePackIterator packs_;
    CNavPacker nav_packer_;
    CPRPackSelector selector_;
    std::map<const PackList*, Source> sources_;
};
