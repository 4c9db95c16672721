#pragma once

class PGCEditor;
class SegmentEditor;
class ZREditor;

// Once a segment plays a transcoded stream, whose pictures do not fall at the source's times, its ends and
// the chapters in it are moved onto the presentation entries of the new stream. The edits are undoable.
// A time beyond the end of the stream throws `msg::kDVDStreamEndOfStream`.
namespace TranscodeUtilities {

/// Starts the segment at an entry, and ends it at one or at the end of the stream. A segment of a stream that
/// cannot be navigated keeps its times.
void SnapSegmentToStream(const SegmentEditor& segment, const ZREditor& root);

/// Moves each entry point that lies in a segment of a video track onto an entry of that segment's stream.
/// Entry points in stills without an entry there, and in streams that cannot be navigated, stay.
void SnapEntryPointsToStreams(const PGCEditor& pgc);

}  // namespace TranscodeUtilities
