#pragma once

#include "sessions/basic_session_file_mgr.h"

class SegmentEditor;

/// A manager whose current stream is the one that the segment plays.
BasicSessionFileMgr OpenSegmentStream(const ZREditor& root, const SegmentEditor& segment);

/// The media file of that stream. The user may be asked for one that has moved.
FileSpec GetSegmentMediaFile(const ZREditor& root, const SegmentEditor& segment);
