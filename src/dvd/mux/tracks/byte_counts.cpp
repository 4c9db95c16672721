/*
 * Sets the byte total of each segment in a plan by a rule chosen from the track's stream family.
 * Video, stills and subpictures sum the sizes of their listed units, audio multiplies one frame's
 * size by the unit count, and highlights get a fixed size. Tracks of other families keep the
 * totals they had. The unit counts must be set beforehand, since they decide how much of a list a
 * segment takes.
 */
#include "dvd/mux/tracks/byte_counts.h"

#include <algorithm>
#include <stdexcept>

#include "core/errors/qk_x.h"
#include "core/media/stream_kinds.h"
#include "dvd/mux/access_units/au_iterator.h"
#include "dvd/mux/access_units/au_list_map.h"
#include "dvd/plan/es_plan.h"
#include "storage/dvd_video/highlight_information.h"

namespace {

const AUList& ListOf(const CESTrack& track, TrackType type, const AUListMap& lists) {
    const AUList* list = lists.Find(type, track.decodeNumber);
    if (!list) {
        QK_X::ThrowQKErr(QK_X::kAssertionCode, "no access units were planned of the stream " +
                                                   std::to_string(track.decodeNumber) + " of the type " +
                                                   std::to_string(track.format) + " as its track finds them");
    }
    return *list;
}

void CountBytes(CESTrack& track, const AUList& list) {
    // One iterator serves the whole track: a segment takes up where the one before it stopped, so
    // segments must stand in the order in which their units were listed.
    AUIterator unit = list.Begin();
    for (CESSegment& segment : track.segments) {
        segment.totalBytes = 0;
        for (std::uint32_t n = 0; n < segment.unitCount && !unit.AtEnd(); ++n, unit.Next())
            segment.totalBytes += unit.GetSize();
    }
}

void CountAudio(CESTrack& track, const AUListMap& lists) {
    const TrackType coding = AudioCodingOf(track.format);
    if (coding == TrackType::None) throw std::runtime_error("Illegal audio stream class.");

    const AUIterator frame = ListOf(track, coding, lists).Begin();
    for (CESSegment& segment : track.segments) {
        if (segment.unitCount == 0 && segment.duration > 0)
            throw std::runtime_error("Segment has no content.");
        // The first frame stands for the rest: 100 units of 768 bytes give 76800. Widening the
        // count first keeps the product from wrapping at 32 bits.
        segment.totalBytes = std::uint64_t{segment.unitCount} * frame.GetSize();
        // Ten units of 2880 cut a duration of 30000 to 28800, while one of 28000 stays.
        segment.duration = std::min(segment.duration, segment.unitCount * frame.GetDuration());
    }
}

}  // namespace

void FillESPlanByteCounts(CESPlan& plan, const AUListMap& lists) {
    for (CESTrack& track : plan.GetTracks()) {
        switch (Stream::StreamFamily(track.format)) {
            case Stream::eStreamClassVideo:
            case Stream::eStreamClassStill: CountBytes(track, ListOf(track, TrackType::Video, lists)); break;
            case Stream::eStreamClassSPU: CountBytes(track, ListOf(track, TrackType::SPU, lists)); break;
            case Stream::eStreamClassAudio: CountAudio(track, lists); break;
            case Stream::eStreamClassHLI:
                for (CESSegment& segment : track.segments) segment.totalBytes = HLI::kSize;
                break;
            default: break;
        }
    }
}
