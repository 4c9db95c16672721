#pragma once

#include <string_view>

#include "core/editors/editor_prototype.h"

class EditorKind;

/// Kinds refer to one another through functions, since they may do so in a circle.
using EditorKindGetter = const EditorKind& (*)();

/// What one array or set field holds.
struct EditorContainerTraits {
    std::string_view name;  ///< The base of new elements' names.
    EditorKindGetter element_kind = nullptr;
    const EditorFactory* factory = nullptr;        ///< Makes the container's own editor.
    const EditorContainerTraits* inner = nullptr;  ///< Set when the elements are arrays in turn.
};
