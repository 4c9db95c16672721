/*
 * Opens the session and stream that a segment refers to, and gets the media file from that stream.
 */
#include "sessions/segment_stream.h"

#include "model/project/root/zr_editor.h"
#include "model/project/tracks/segment_editor.h"
#include "schema/deduva/stream_ref.h"

BasicSessionFileMgr OpenSegmentStream(const ZREditor& root, const SegmentEditor& segment) {
    const StreamRefEditor played = segment.GetSegmentStreamRef();
    return BasicSessionFileMgr(root, played.GetSFRef(), played.GetStreamID());
}

FileSpec GetSegmentMediaFile(const ZREditor& root, const SegmentEditor& segment) {
    // The manager is a temporary and lasts for this statement only.
    return OpenSegmentStream(root, segment).GetStream().GetFile();
}
