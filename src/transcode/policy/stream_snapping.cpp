#include "transcode/policy/stream_snapping.h"

#include "core/errors/session_messages.h"
#include "model/project/navigation/entry_point_array.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/tracks/segment_array.h"
#include "model/project/tracks/track_array.h"
#include "model/project/tracks/track_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"

namespace TranscodeUtilities {
namespace {

// An out point this near the end of the new stream goes to its end, so that no last few pictures are cut
// off by a picture group that ends just short of it.
constexpr double kEndOfStreamReach = 0.4;

DVDStream OpenStream(const SegmentEditor& segment, const ZREditor& root) {
    const StreamRefEditor reference = segment.GetSegmentStreamRef();
    const BasicSessionFileMgr media(root, reference.GetSFRef(), 0);
    return media.GetSession().GetStream(reference.GetStreamID());
}

/// The time of the presentation entry at `time`.
double EntryAt(const DVDStream& stream, double time) {
    double entry_time = 0;
    if (!stream.LocatePE(time, &entry_time)) QK_X::Throw(msg::kDVDStreamEndOfStream);
    return entry_time;
}

void SnapEntryPoint(const EntryPointEditor& entry_point, const TrackEditor& track, const ZREditor& root) {
    const double time = entry_point.GetPGCRelativeTime();
    const SegmentEditor segment = track.FindSegment(time, 0, 0);
    if (!segment.IsValid()) return;

    const DVDStream stream = OpenStream(segment, root);
    if (!stream.IsNavigable()) return;
    const double pgc_start = segment.GetPGCRelativeStartTime();
    const double es_start = segment.GetESRelativeStart();
    double entry_time = 0;
    if (!stream.LocatePE(time - pgc_start + es_start, &entry_time)) {
        if (stream.IsVideo() && !stream.IsMotionVideo()) return;
        QK_X::Throw(msg::kDVDStreamEndOfStream);
    }
    entry_point.SetPGCRelativeTime(entry_time - es_start + pgc_start);
}

}  // namespace

void SnapSegmentToStream(const SegmentEditor& segment, const ZREditor& root) {
    const DVDStream stream = OpenStream(segment, root);
    const double end = segment.GetESRelativeStart() + segment.GetPGCRelativePlayTime();
    const double duration = stream.Duration();
    if (!stream.IsNavigable()) {
        // A source read through the decoders has no entries to move onto: the transcode was made of the
        // whole of it from its start, so the segment's times are already its own.
        segment.SetSegmentDuration(duration);
        return;
    }
    const double start = EntryAt(stream, segment.GetESRelativeStart());
    segment.SetESRelativeStart(start);

    const bool runs_to_end = duration <= end || duration - end <= kEndOfStreamReach;
    segment.SetPGCRelativePlayTime((runs_to_end ? duration : EntryAt(stream, end)) - start);
    segment.SetSegmentDuration(duration);
}

void SnapEntryPointsToStreams(const PGCEditor& pgc) {
    const ZREditor root = pgc.GetZREditor();
    const EntryPointArray entry_points = pgc.GetEntryPointArray();
    for (const TrackEditor& track : pgc.GetTrackArray()) {
        if (track.GetType() != ETrackType::Video) continue;
        for (const EntryPointEditor& entry_point : entry_points) SnapEntryPoint(entry_point, track, root);
    }
}

}  // namespace TranscodeUtilities
