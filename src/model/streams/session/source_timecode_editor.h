#pragma once

#include "core/editors/editor_array.h"
#include "schema/stream/source_timecode.h"

namespace Stream {

/// A run of the source's timecode. Times are in seconds.
class SourceTimecodeEditor : public SourceTimecodeEditorBase {
public:
    using SourceTimecodeEditorBase::GetTCTime;
    using SourceTimecodeEditorBase::SourceTimecodeEditorBase;

    bool IsDropFrame() const;

    /// The timecode at a time of the stream; before the run, that of its start.
    double GetTCTime(double stream_time) const;
    /// The same as PAL or NTSC timecode text; empty when the run has no mode.
    std::string GetTCString(double stream_time) const;
};

/// The timecode runs of a stream, in the order of their offsets.
class SourceTimecodeArray : public EditorArray<SourceTimecodeEditor> {
public:
    static constexpr char kBareName[] = "st";

    using EditorArray::EditorArray;
    SourceTimecodeArray(AVTreeArray* node, const AVUndo::AVUndoAccessor& undo);

    /// Invalid before the first run.
    SourceTimecodeEditor GetForStreamTime(double stream_time) const;
};

}  // namespace Stream
