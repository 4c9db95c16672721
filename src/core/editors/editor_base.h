#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/editors/editor_embryo.h"
#include "core/tree/node_value.h"
#include "core/undo/notify_base.h"
#include "core/util/ref_ptr.h"

class AVTreeArray;
class EditorKind;
template <class T>
class FieldEditor;

namespace AVUndo {
class AVTreeCache;
class ClientCache;
}  // namespace AVUndo

/// A view of one tree or array node, through which it is read and undoably changed.
///
/// An editor is a small value that owns nothing: copies view the same node, and `const` protects the view and
/// not the node. When the node is destroyed its editors become invalid, and using one throws
/// `BadEditorExcept`. A tree and all its editors belong to one thread at a time, even for reading.
class EditorBase {
public:
    EditorBase() = default;
    explicit EditorBase(const EditorEmbryo& embryo);
    EditorBase(const EditorBase& other);
    EditorBase& operator=(const EditorBase& other);
    virtual ~EditorBase();

    /// An editor on the same node, of the class that the schema gives it.
    virtual std::unique_ptr<EditorBase> copy() const;
    /// Null unless the class was generated from a schema.
    virtual const EditorKind* Kind() const { return nullptr; }
    const std::string& EditorName() const;

    bool IsValid() const { return embryo_.node != nullptr; }
    virtual void ThrowIfNotValid() const;
    void Rebind(const EditorEmbryo& embryo);

    const EditorEmbryo& Embryo() const { return embryo_; }
    AVTreeMultiNode* Node() const { return embryo_.node; }
    AVTreeMultiNode* Root() const { return embryo_.root; }
    const AVUndo::AVUndoAccessor& Undo() const { return embryo_.undo; }

    // These throw, and never answer null.
    AVTree* Tree() const;
    AVTreeArray* Array() const;

    // These are for trees. `Index` is the position in the parent; 0 for a root and for an invalid editor.
    std::string Name() const;
    std::string Path() const;
    std::uint32_t Index() const;

    /// Whether both view the same node.
    bool operator==(const EditorBase& other) const { return Node() == other.Node(); }
    /// Whether the two nodes hold equal values.
    bool Compare(const EditorBase& other) const;

    // The editors of other nodes of the tree. The node keeps the one that is returned by reference.
    const EditorBase& GetParentBase() const;
    const EditorBase& GetRootBase() const;

    // `std::bad_cast` when the node is of another class.
    template <class Editor>
    Editor ParentAs() const {
        return dynamic_cast<const Editor&>(GetParentBase());
    }
    template <class Editor>
    Editor RootAs() const {
        return dynamic_cast<const Editor&>(GetRootBase());
    }

    // The client cache belongs to the node, so all its editors see the same one.
    AVUndo::ClientCache* GetClientCache() const;
    void SetClientCache(std::unique_ptr<AVUndo::ClientCache> cache) const;

    /// The node's client cache, made if it has none; a `QK_X` if it has one of another class.
    template <class Cache>
    Cache& ClientCacheAs() const {
        if (!GetClientCache()) SetClientCache(std::make_unique<Cache>());
        Cache* const cache = dynamic_cast<Cache*>(GetClientCache());
        if (!cache) ThrowForeignCache();
        return *cache;
    }

    // Observers. On an invalid editor these do nothing.
    void Register(AVUndo::NotifyBase* observer) const;
    void UnRegister(AVUndo::NotifyBase* observer) const;
    bool IsRegistered(AVUndo::NotifyBase* observer) const;
    /// Tells the observers of this node, and of those below it, what has changed since the last call.
    void Notify() const;

    /// Deletes every child.
    void Clear() const;
    /// Replaces the children by copies of those of `source`, which may be null.
    void CopyContents(const AVTreeMultiNode* source) const;
    /// Stores a copy of `source` as the child called `name`, in place of any other.
    EditorEmbryo SetChildBase(const AVTreeMultiNode* source, const std::string& name) const;

    /// Raises this tree's unique-name counters to those of the other's tree. This cannot be undone.
    void TransferUniqueCounts(const EditorBase& other) const;

    /// A hook for debugging, which checks the editor and writes nothing.
    void DumpTree(const std::string& /*file_name*/) const { Tree(); }

protected:
    EditorBase(const EditorEmbryo& embryo, const EditorKind& kind);
    void ApplySchema(const EditorKind& kind, AVTreeNode::E_STORAGE_FLAGS flags) const;

private:
    friend class AVUndo::AVTreeCache;

    [[noreturn]] static void ThrowForeignCache();
    void LinkAt(EditorBase*& link);
    void Unlink();
    void NotifyDestruct();
    const EditorBase& EditorOf(AVTreeMultiNode& node) const;

    EditorEmbryo embryo_;

    // The editors of a node form a list through themselves, so that making one allocates nothing.
    EditorBase** link_ = nullptr;
    mutable EditorBase* next_ = nullptr;
};

/// An editor on the same node whose changes are not recorded.
template <class Editor>
Editor WithoutUndo(Editor editor) {
    editor.Rebind({editor.Node(), editor.Root(), {}});
    return editor;
}

/// What observers are shown of a node that is being destroyed.
class ConstEditorBase {
public:
    explicit ConstEditorBase(const AVTreeMultiNode* node) : node_(node) {}

    const AVTreeMultiNode* Node() const { return node_; }
    const std::string& EditorName() const;
    void ThrowIfNotValid() const;
    std::string Path() const;

private:
    const AVTreeMultiNode* node_;
};
