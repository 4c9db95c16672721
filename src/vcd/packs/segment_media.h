#pragma once

#include <memory>

class BasicSessionFileMgr;
class SegmentEditor;
class ZREditor;

/// Opens the session and the stream that a segment of a project track plays, at the access unit where the
/// segment begins in the stream. A stream that ends before then is an error that names the segment.
std::unique_ptr<BasicSessionFileMgr> OpenSegmentMedia(const ZREditor& project, const SegmentEditor& segment);
