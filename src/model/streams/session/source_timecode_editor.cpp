/*
 * Maps stream times to source timecode: GetForStreamTime picks the run, whose GetTCTime and
 * GetTCString then give the value and its text.
 */
#include "model/streams/session/source_timecode_editor.h"

#include "core/util/timecode/timecode_format.h"
#include "model/streams/session/bare_array.h"

namespace Stream {

const EditorPrototypes<SourceTimecodeEditor, SourceTimecodeArray> kPrototypes;

bool SourceTimecodeEditor::IsDropFrame() const {
    return GetTCMode() == TC_2997_DF || GetTCMode() == TC_30_DF;
}

// A run at offset 10 with timecode 3600 gives 3602.5 for 12.5, and 3600 for 8.
double SourceTimecodeEditor::GetTCTime(double stream_time) const {
    const double elapsed = stream_time - GetStreamOffset();
    return elapsed > 0 ? GetTCTime() + elapsed : GetTCTime();
}

std::string SourceTimecodeEditor::GetTCString(double stream_time) const {
    const TimecodeMode mode = GetTCMode();
    if (mode == TC_GLOBAL) return {};

    // The text has three forms: 24 and PAL share one, and the rest become 29.97, drop or non-drop.
    const TimecodeMode ntsc = IsDropFrame() ? TC_2997_DF : TC_2997_NDF;
    return SecondsToTCString(GetTCTime(stream_time), mode == TC_24 || mode == TC_PAL ? TC_PAL : ntsc);
}

SourceTimecodeArray::SourceTimecodeArray(AVTreeArray* node, const AVUndo::AVUndoAccessor& undo)
    : EditorArray(BareArrayEmbryo<SourceTimecodeArray>(node, undo)) {}

// Stops at the first later run, so the runs must be sorted by offset. A time equal to an offset
// belongs to that run.
SourceTimecodeEditor SourceTimecodeArray::GetForStreamTime(double stream_time) const {
    SourceTimecodeEditor current;
    for (const SourceTimecodeEditor& run : *this) {
        if (run.GetStreamOffset() > stream_time) break;
        current = run;
    }
    return current;
}

}  // namespace Stream
