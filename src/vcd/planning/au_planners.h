#pragma once

#include <cstdint>

#include "model/project/root/zr_editor.h"
#include "model/project/svcd/svcd_track_editor.h"
#include "model/project/tracks/track_editor.h"

class AUListMap;

// The pieces of an AV track's stream: one "EStream" per planned segment, which holds the stream bytes that
// the packs will take from that segment.
EditorArray<EStreamEditor> GetEStreams(const AVTrackEditor& av_track);
std::uint32_t CountEStreams(const AVTrackEditor& av_track);
EStreamEditor AddEStream(const AVTrackEditor& av_track, std::uint32_t position);
EStreamEditor AppendEStream(const AVTrackEditor& av_track);

/// Lists the MPEG audio frames of a Video CD track on the audio clock (1,323,000,000 ticks a second), one
/// Layer II frame of 1,152 samples at 44.1 kHz every 34,560,000 ticks.
class SVCDAudioPlanner {
public:
    explicit SVCDAudioPlanner(const ZREditor& project) : project_(project) {}

    /// Every segment of `track`, one after another, into a new list registered under `count`, which then
    /// grows by one. Audio that is not MPEG audio throws, naming the program chain.
    void PlanTrack(AUListMap& lists, const TrackEditor& track, std::uint32_t& count,
                   const AVTrackEditor& av_track) const;

private:
    ZREditor project_;
};

/// Lists the pictures of a Video CD track on the 27 MHz clock, every time on the track's field grid.
class SVCDVideoAUPlanner {
public:
    explicit SVCDVideoAUPlanner(const ZREditor& project) : project_(project) {}

    /// The one segment at `index`, a still or a motion menu, into a new list registered under `count`.
    void PlanSegment(AUListMap& lists, const TrackEditor& track, std::uint32_t& count,
                     const AVTrackEditor& av_track, std::uint32_t index) const;
    /// Segments 0 to `segments` - 1 (all of them for 0) into one list on one time line.
    void PlanSegments(AUListMap& lists, const TrackEditor& track, std::uint32_t& count,
                      const AVTrackEditor& av_track, std::uint32_t segments) const;

private:
    ZREditor project_;
};
