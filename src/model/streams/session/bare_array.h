#pragma once

#include "core/editors/container_traits.h"
#include "core/tree/av_tree.h"

namespace Stream {

/// The embryo of an `Array` over a node that is no field of any kind. It calls new elements
/// `Array::kBareName`.
template <class Array>
EditorContainerEmbryo BareArrayEmbryo(AVTreeArray* node, const AVUndo::AVUndoAccessor& undo) {
    static constexpr EditorContainerTraits kTraits{Array::kBareName, &Array::Element::Schema,
                                                   &registered_editor_factory<Array>};
    return {EditorEmbryo::ForRoot(node, undo), &kTraits};
}

}  // namespace Stream
