#pragma once

#include "core/editors/editor_array.h"
#include "schema/stream/source_marker.h"

namespace Stream {

/// The markers found in a media file.
class SourceMarkerArray : public EditorArray<SourceMarkerEditor> {
public:
    static constexpr char kBareName[] = "sm";

    using EditorArray::EditorArray;
    SourceMarkerArray(AVTreeArray* node, const AVUndo::AVUndoAccessor& undo);
};

}  // namespace Stream
