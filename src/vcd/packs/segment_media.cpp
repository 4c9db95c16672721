/*
 * Opens a session from a segment's stream reference and moves its stream to the segment's start
 * before the caller becomes its owner; if that start cannot be located, it throws and the session
 * is destroyed.
 */
#include "vcd/packs/segment_media.h"

#include "core/errors/qk_x.h"
#include "core/errors/session_messages.h"
#include "model/project/tracks/segment_editor.h"
#include "sessions/basic_session_file_mgr.h"

std::unique_ptr<BasicSessionFileMgr> OpenSegmentMedia(const ZREditor& project, const SegmentEditor& segment) {
    const StreamRefEditor reference = segment.GetSegmentStreamRef();
    auto media =
        std::make_unique<BasicSessionFileMgr>(project, reference.GetSFRef(), reference.GetStreamID());
    if (!media->GetStream().LocateAU(segment.GetESRelativeStart()))
        QK_X::Throw(msg::kDVDStreamEndOfStream, "the segment " + segment.Name());
    return media;
}
