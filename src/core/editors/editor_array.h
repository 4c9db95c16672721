#pragma once

#include "core/editors/editor_container.h"

/// An editor on an array node: elements in an order of the user's choosing.
class EditorArrayBase : public EditorContainerBase {
public:
    using EditorContainerBase::EditorContainerBase;

    /// Moves the element at `from` before the one now at `to`, or to the end for `Size()`.
    void Move(std::uint32_t from, std::uint32_t to) const;

protected:
    EditorEmbryo InsertBase(const AVTreeMultiNode* node, std::uint32_t index) const;
    EditorEmbryo InsertBase(const AVTreeMultiNode* node, std::uint32_t index, const std::string& name) const;

private:
    EditorEmbryo InsertUnchecked(const AVTreeMultiNode* node, std::uint32_t index,
                                 const std::string& name) const;
};

/// An array of nodes that `T` edits. For reading see `TypedEditorContainer`.
///
/// A new element goes before `index`, or last when that is past the end. It gets a name that is unique in the
/// tree, unless one is given; a given name that the array already has is an error.
template <class T>
class EditorArray : public TypedEditorContainer<T, EditorArrayBase, EditorArray<T>> {
public:
    using TypedEditorContainer<T, EditorArrayBase, EditorArray>::TypedEditorContainer;

    T Insert(std::uint32_t index) const { return this->MakeT(this->InsertBase(this->EmptyElement(), index)); }
    T Insert(std::uint32_t index, const std::string& name) const {
        return this->MakeT(this->InsertBase(this->EmptyElement(), index, name));
    }
    T Append() const { return Insert(this->Size()); }
    T Append(const std::string& name) const { return Insert(this->Size(), name); }

    // The source may belong to any tree.
    T InsertCopy(std::uint32_t index, const T& source) const {
        return this->MakeT(this->InsertBase(this->NodeOf(source), index));
    }
    T InsertCopy(std::uint32_t index, const T& source, const std::string& name) const {
        return this->MakeT(this->InsertBase(this->NodeOf(source), index, name));
    }
    T AppendCopy(const T& source) const { return InsertCopy(this->Size(), source); }
    T AppendCopy(const T& source, const std::string& name) const {
        return InsertCopy(this->Size(), source, name);
    }
};
