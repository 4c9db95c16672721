#pragma once

struct FinishOptions;
namespace Stream {
class StreamFileEditor;
}

/// Describes a video stream from the headers in its map, which must have entries, and lays those on one time
/// line: overlaps are removed, gaps are rounded to whole fields, and the last entry is joined to the one
/// before. Each cell gets a chapter point. A GOP that cannot be timed throws, unless it is the last of
/// several.
void FinishVideoStream(const Stream::StreamFileEditor& stream_file, const FinishOptions& options);
