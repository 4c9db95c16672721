#include "macros/vcd/violation_counts.h"

#include "model/project/pgc/pgc_editor.h"
#include "sessions/legalize.h"
#include "sessions/segment_stream.h"

std::uint32_t CountSegmentParamViolations(const ZREditor& root, const SegmentEditor& segment) {
    const BasicSessionFileMgr media = OpenSegmentStream(root, segment);
    const DVDStream& stream = media.GetStream();
    if (!stream.IsMotionVideo() || !stream.HasMedia()) return 0;
    return static_cast<std::uint32_t>(SourceMedia::Legalize(root, stream).size());
}

std::uint32_t CountTrackParamViolations(const ZREditor& root, const TrackEditor& track) {
    std::uint32_t count = 0;
    for (const SegmentEditor& segment : track.GetSegmentArray())
        count += CountSegmentParamViolations(root, segment);
    return count;
}

std::uint32_t CountPGCParamViolations(const ZREditor& root, const PGCEditor& pgc) {
    std::uint32_t count = 0;
    for (const TrackEditor& track : pgc.GetTrackArray()) count += CountTrackParamViolations(root, track);
    return count;
}
