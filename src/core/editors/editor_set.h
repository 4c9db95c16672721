#pragma once

#include "core/editors/editor_container.h"

/// An editor on a tree node whose children are elements, in the order of their names.
class EditorSetBase : public EditorContainerBase {
public:
    using EditorContainerBase::EditorContainerBase;

protected:
    EditorEmbryo InsertBase(const AVTreeMultiNode* node) const {
        ThrowIfNotValid();
        return SetChildBase(node, GetUniqueName());
    }
};

/// A set of named nodes that `T` edits. For reading see `TypedEditorContainer`.
template <class T>
class EditorSet : public TypedEditorContainer<T, EditorSetBase, EditorSet<T>> {
public:
    using TypedEditorContainer<T, EditorSetBase, EditorSet>::TypedEditorContainer;

    // Without a name, the element gets one that is unique in the tree. With one, it replaces any of that
    // name.
    T Add() const { return this->MakeT(this->InsertBase(this->EmptyElement())); }
    T Add(const std::string& name) const {
        return this->MakeT(this->SetChildBase(this->EmptyElement(), name));
    }
    T AddCopy(const T& source) const { return this->MakeT(this->InsertBase(this->NodeOf(source))); }
    T AddCopy(const T& source, const std::string& name) const {
        return this->MakeT(this->SetChildBase(this->NodeOf(source), name));
    }

    T GetOrAdd(const std::string& name) const {
        const T existing = this->Get(name);
        return existing.IsValid() ? existing : Add(name);
    }
};
