#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/util/clock_ticks.h"
#include "dvd/mux/packs/svcd_pack_info.h"
#include "model/project/svcd/svcd_track_editor.h"

class AUIterator;
class AUListMap;
class Tickler;

/// Schedules the streams of one track of a Video CD or a Super Video CD into packs, one a sector: it keeps a
/// model of each stream's decoder buffer, advances the system clock by one pack time a pack (1/75 s on a
/// Video CD, 1/150 s on a Super Video CD), and chooses for each pack the stream to serve, or none.
///
/// Times are ticks of the 27 MHz clock; the records carry them on the 90 kHz clock. Besides the packs it
/// lists, by pack index from the track's first pack, the track's entry points, its scan points (one each half
/// second of presentation, on a Super Video CD's sequence tracks) and, on a Super Video CD, the two lists of
/// pictures that the packs' scan information points to.
class SVCDPackPlanner {
public:
    struct Outputs {
        std::vector<SVCDPackInfo>& packs;
        std::vector<std::uint32_t>& entries;
        std::vector<std::uint32_t>& scan_points;
        std::vector<std::uint32_t>& index_list_a;
        std::vector<std::uint32_t>& index_list_b;
    };

    /// The lists of `streams` are those of the track: video under 0 and 1, MPEG audio under 0 and 1.
    SVCDPackPlanner(const SVCDTrackEditor& track, const AUListMap& streams, const Outputs& outputs);
    ~SVCDPackPlanner();
    SVCDPackPlanner(const SVCDPackPlanner&) = delete;
    SVCDPackPlanner& operator=(const SVCDPackPlanner&) = delete;

    // For a motion track, from the formatter. A bit rate of 0 stands for 27 Mbit/s.
    void SetCompliance(bool compliance) { compliance_ = compliance; }
    void SetVideoBitRate(std::int64_t bit_rate) { video_bit_rate_ = bit_rate; }
    /// Bytes added to the video buffer, so that large pictures find room early.
    void SetExtraVideoBuffer(std::uint32_t bytes) { extra_video_buffer_ = bytes; }

    /// 0, or -50000 when a stream cannot reach its decoder in time: the packs planned so far stay. A Video
    /// CD's track whose entries' padding makes it late is planned again with its entries where they fall.
    std::int32_t Plan(const Tickler& tickler);

    /// The presentation time of the cursor's unit, with its list's time offset.
    static Ticks GetStreamTime(const AUIterator& cursor);

private:
    class Run;
    /// The lengths of the outputs, to which a plan that is made again returns them.
    struct Marks {
        std::size_t packs, entries, scan_points, index_list_a, index_list_b;
    };
    Marks MarkOutputs() const;
    void TruncateOutputs(const Marks& marks) const;

    SVCDTrackEditor track_;
    const AUListMap& streams_;
    Outputs outputs_;
    bool compliance_ = true;
    std::int64_t video_bit_rate_ = 0;
    std::uint32_t extra_video_buffer_ = 0;
};
