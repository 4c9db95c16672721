/*
 * Lets a marker array stand on a bare tree node, with BareArrayEmbryo supplying the element name
 * "sm".
 */
#include "model/streams/session/source_marker_array.h"

#include "model/streams/session/bare_array.h"

namespace Stream {

const EditorPrototypes<SourceMarkerArray> kPrototypes;

SourceMarkerArray::SourceMarkerArray(AVTreeArray* node, const AVUndo::AVUndoAccessor& undo)
    : EditorArray(BareArrayEmbryo<SourceMarkerArray>(node, undo)) {}

}  // namespace Stream
