/*
 * Gathers the stream pieces of one VOB, filed cell by cell, into continuous tracks, and checks
 * that the resulting stream numbers can stand on a disc. `BuildESPlan` walks the cells in order
 * and moves each piece from its cell's time to the VOB's. `CheckStreamNumbers` runs later on the
 * finished plan, and turns a bad number into an error that names the place in the project. For
 * that it needs the plan's link to the project, which `BuildESPlan` does not set.
 */
#include "dvd/plan/blocks/es_plan_builder.h"

#include <algorithm>
#include <limits>

#include "core/errors/plan_messages.h"
#include "core/media/dvd_limits.h"
#include "dvd/plan/pgc_time.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"

namespace {

// Folds stills into motion video and multi-display subpictures into plain ones, so that either
// form of a class finds the same track.
Stream::eStreamClassType TrackFormat(const PlanningKey& key) {
    if (key.format == Stream::eStreamClassStillMPEG) return Stream::eStreamClassMPEGVideo;
    return key.format == Stream::eStreamClassMultiSPU ? Stream::eStreamClassSPU : key.format;
}

// The key's `decodeTypeCount` takes no part in the match. It matters only for the stream number,
// which is worked out once, when the track is made.
CESTrack& FindOrAddTrack(CESPlan& plan, const PlanningKey& key) {
    const auto decode_type = static_cast<std::int32_t>(key.decodeType);
    for (CESTrack& track : plan.GetTracks()) {
        if (track.trackNumber == key.trackNumber && track.format == TrackFormat(key) &&
            track.decodeType == decode_type) {
            return track;
        }
    }

    // Track number 0 shows why the limit is needed: 0 - 1 wraps to 4294967295 and is stored as
    // 65535, which the range check refuses.
    CESTrack& track = plan.AddTrack();
    track.trackNumber = static_cast<std::uint16_t>(key.trackNumber);
    // A number too large for the field must still be seen to be out of range.
    track.decodeNumber = static_cast<std::uint16_t>(
        std::min<std::uint32_t>(key.GetDecodeNumber(), std::numeric_limits<std::uint16_t>::max()));
    track.decodeType = decode_type;
    track.format = TrackFormat(key);
    return track;
}

Stream::eStreamClassType Family(const CESTrack& track) { return Stream::StreamFamily(track.format); }

bool IsNumberedStream(const CESTrack& track) {
    return Family(track) == Stream::eStreamClassAudio || Family(track) == Stream::eStreamClassSPU;
}

// Project tracks that carry one number and one coding are filed as one stream, which must not mix them.
bool MixesTracks(const CESTrack& track) {
    return IsNumberedStream(track) && std::ranges::any_of(track.segments, [&](const CESSegment& segment) {
               return segment.trackRef != track.segments.front().trackRef;
           });
}

// Video and highlights pass, as only audio and subpictures have a limit here.
bool IsNumberInRange(const CESTrack& track) {
    if (Family(track) == Stream::eStreamClassAudio)
        return track.decodeNumber < dvd_limits::kAudioStreamsInTitles;
    return Family(track) != Stream::eStreamClassSPU ||
           track.decodeNumber < dvd_limits::kSubpictureStreamsInTitles;
}

// Where the track's first segment starts.
PGCTime PositionOf(const CESTrack& track) {
    // Relies on the track having a segment, which holds because `BuildESPlan` adds a track only
    // together with its first one.
    const CESSegment& first = track.segments.front();
    const PGCEditor pgc = track.plan->GetZREditor()->GetPGC(first.pgcRef);
    const double start = pgc.GetTrack(first.trackRef).GetSegment(first.segmentRef).GetPGCRelativeStartTime();
    return {SecondsToTicks(start), first.pgcRef, pgc.GetUserNameA()};
}

[[noreturn]] void ThrowBadNumber(const CESTrack& track, const char* problem) {
    const PGCTime position = PositionOf(track);
    throw pgc_error("Stream number " + std::to_string(track.decodeNumber) + ' ' + problem + " at " +
                        ToString(position) + '.',
                    position);
}

}  // namespace

// `cell_start` sums the durations of the cells before. If the first cell lasts 900 ticks, a piece
// at offset 30 in the second gets the VOB offset 930.
std::unique_ptr<CESPlan> BuildESPlan(const VOBPlan& vob, bool line21_field1, bool line21_field2) {
    auto plan = std::make_unique<CESPlan>(line21_field1, line21_field2);
    Ticks cell_start = 0;
    for (const CellPlan& cell : vob) {
        for (const auto& [key, records] : cell.streams) {
            for (const SegmentPlanningRecord& record : records) {
                // Skipping comes before the track lookup, so that no track is left without
                // segments.
                if (record.segment.duration <= 0) continue;
                FindOrAddTrack(*plan, key).segments.emplace_back(record.segment).VOBOffset += cell_start;
            }
        }
        cell_start += cell.duration;
    }
    return plan;
}

void CheckStreamNumbers(const CESPlan& plan) {
    const std::deque<CESTrack>& tracks = plan.GetTracks();
    for (auto track = tracks.begin(); track != tracks.end(); ++track) {
        if (!IsNumberInRange(*track)) ThrowBadNumber(*track, "is out of range");
        if (MixesTracks(*track)) ThrowBadNumber(*track, "is used by two tracks");

        // Looks only at earlier tracks, so a track is never compared with itself and the later of
        // two that clash is reported. Video takes part as well: its number is 0 throughout, so a
        // second video track counts as a clash.
        const bool taken = std::any_of(tracks.begin(), track, [&](const CESTrack& earlier) {
            return Family(earlier) == Family(*track) && earlier.decodeNumber == track->decodeNumber;
        });
        if (!taken) continue;
        // Audio tracks share a number only when they come from one track that changes its coding.
        if (Family(*track) == Stream::eStreamClassAudio)
            throw pgc_error(msg::kInconsistentAudioType, PositionOf(*track));
        ThrowBadNumber(*track, "is used by two tracks");
    }
}
