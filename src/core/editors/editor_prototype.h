#pragma once

#include <memory>

#include "core/editors/editor_embryo.h"

class EditorBase;

using EditorFactory = std::unique_ptr<EditorBase> (*)(const EditorContainerEmbryo&);

template <class Editor>
std::unique_ptr<EditorBase> MakeEditor(const EditorContainerEmbryo& embryo) {
    return std::unique_ptr<EditorBase>(new Editor(embryo));
}

/// Lets the schema make editors of a class that it knows only by name. Null until the class is registered.
template <class Editor>
inline EditorFactory registered_editor_factory = nullptr;

/// Registers editor classes as the library loads: `const EditorPrototypes<PGCEditor, PGCArray> kPrototypes;`
template <class... Editors>
struct EditorPrototypes {
    EditorPrototypes() { ((registered_editor_factory<Editors> = &MakeEditor<Editors>), ...); }
};
