/*
 * Gives editors their hold on tree nodes. An editor stands in a linked list that starts from its
 * node's cache, through which it can be told that the node is going away; it then drops its
 * pointer and counts as invalid. Copies join the same list, and assignment and destruction leave
 * it. Accessors check validity and the kind of node before they cast, and changes to the children
 * go through the undo operations with the current stack.
 */
#include "core/editors/editor_base.h"

#include "core/editors/editor_errors.h"
#include "core/editors/editor_kind.h"
#include "core/editors/unique_names.h"
#include "core/errors/qk_x.h"
#include "core/undo/notification.h"
#include "core/undo/operations.h"
#include "core/undo/tree_cache.h"

namespace {

const std::string& PlainEditorName() {
    // Never deleted, so the name can still be used while other static objects are destroyed at
    // exit.
    static const std::string& name = *new std::string("EditorBase");
    return name;
}

void CheckIsTree(const AVTreeMultiNode& node) {
    if (!node.IsTree()) throw BadEditorExcept("Using an array as a tree.");
}

}  // namespace

EditorBase::EditorBase(const EditorEmbryo& embryo) { Rebind(embryo); }

EditorBase::EditorBase(const EditorEmbryo& embryo, const EditorKind& kind) : EditorBase(embryo) {
    // The delegated constructor has completed by now, so if this throws, the destructor runs and
    // takes the editor off the list.
    AVUndo::SetCacheLookup(embryo.node, &kind);
}

EditorBase::EditorBase(const EditorBase& other) : embryo_(other.embryo_) {
    // Goes in directly behind `other`, which spares a cache lookup. A copy of an unlinked editor
    // stays unlinked.
    if (other.link_) LinkAt(other.next_);
}

EditorBase& EditorBase::operator=(const EditorBase& other) {
    // Without this test, `Unlink` would clear the very `link_` that is examined afterwards, and
    // the editor would lose its place in the list.
    if (this == &other) return *this;
    Unlink();
    embryo_ = other.embryo_;
    if (other.link_) LinkAt(other.next_);
    return *this;
}

EditorBase::~EditorBase() { Unlink(); }

void EditorBase::Rebind(const EditorEmbryo& embryo) {
    // Looked up before anything changes, so a throw leaves the editor on its old node.
    AVUndo::AVTreeCache* const cache = AVUndo::AVTreeCache::Get(embryo.node);
    Unlink();
    embryo_ = embryo;
    if (cache) cache->RegisterEditor(*this);
}

// Inserts this editor where `link` points; it must not be in a list already. `link_` holds the
// address of the pointer that leads here, be it the head or a neighbour's `next_`. Putting C
// behind A in the list A, B makes `A.next_` point to C, `C.next_` to B, and `B.link_` to
// `C.next_`.
void EditorBase::LinkAt(EditorBase*& link) {
    link_ = &link;
    next_ = std::exchange(link, this);
    if (next_) next_->link_ = &next_;
}

// Needs neither the head nor a walk, since `link_` says which pointer to mend. A second call does
// nothing.
void EditorBase::Unlink() {
    if (!link_) return;
    if (next_) next_->link_ = link_;
    *std::exchange(link_, nullptr) = std::exchange(next_, nullptr);
}

void EditorBase::NotifyDestruct() {
    // Leaves the list while its pointers still hold, then forgets the node so that later use is
    // caught by the validity checks.
    Unlink();
    embryo_.node = nullptr;
}

std::unique_ptr<EditorBase> EditorBase::copy() const {
    // The kind's class makes an editor of the right derived type, which a plain copy would slice
    // to the base.
    return Kind() ? Kind()->Class().Make(embryo_) : std::make_unique<EditorBase>(*this);
}

const std::string& EditorBase::EditorName() const { return Kind() ? Kind()->Name() : PlainEditorName(); }

void EditorBase::ThrowIfNotValid() const {
    if (!IsValid()) throw BadEditorExcept(EditorName());
}

AVTree* EditorBase::Tree() const {
    if (!IsValid()) ThrowIfNotValid();
    // The cast below is unchecked, so an array node has to be refused here.
    CheckIsTree(*Node());
    return static_cast<AVTree*>(Node());
}

AVTreeArray* EditorBase::Array() const {
    ThrowIfNotValid();
    if (!Node()->IsArray()) throw BadEditorExcept("Using an tree as an array.");
    return static_cast<AVTreeArray*>(Node());
}

std::string EditorBase::Name() const { return Tree()->Name(); }

std::string EditorBase::Path() const { return Tree()->Path(); }

std::uint32_t EditorBase::Index() const {
    // An invalid editor or a node without a parent answers 0, the same as a first child.
    const AVTreeMultiNode* const parent = IsValid() ? Tree()->Parent() : nullptr;
    return parent ? parent->NodeToIndex(*Node()) : 0;
}

bool EditorBase::Compare(const EditorBase& other) const {
    // Editors on different nodes also match when the nodes themselves compare equal.
    return *this == other || (IsValid() && other.IsValid() && *Node() == *other.Node());
}

const EditorBase& EditorBase::EditorOf(AVTreeMultiNode& node) const {
    // The reference handed out is to an editor that the undo layer keeps; the caller does not own
    // it.
    const EditorBase* const editor = AVUndo::EditorFor(embryo_.At(&node));
    if (!editor) throw std::runtime_error("Parent class is unregistered.");
    return *editor;
}

const EditorBase& EditorBase::GetParentBase() const {
    ThrowIfNotValid();
    if (!Node()->Parent()) throw std::runtime_error("Tree has no parent.");
    return EditorOf(*Node()->Parent());
}

const EditorBase& EditorBase::GetRootBase() const {
    ThrowIfNotValid();
    if (!Root()) throw std::runtime_error("Editor has no root.");
    return EditorOf(*Root());
}

AVUndo::ClientCache* EditorBase::GetClientCache() const {
    ThrowIfNotValid();
    return AVUndo::GetClientCache(Node());
}

void EditorBase::SetClientCache(std::unique_ptr<AVUndo::ClientCache> cache) const {
    ThrowIfNotValid();
    AVUndo::SetClientCache(Node(), std::move(cache));
}

void EditorBase::ThrowForeignCache() { QK_X::ThrowQKErr(QK_X::kAssertionCode); }

void EditorBase::Register(AVUndo::NotifyBase* observer) const { AVUndo::Register(Node(), observer); }

void EditorBase::UnRegister(AVUndo::NotifyBase* observer) const { AVUndo::UnRegister(Node(), observer); }

bool EditorBase::IsRegistered(AVUndo::NotifyBase* observer) const {
    return AVUndo::IsRegistered(Node(), observer);
}

void EditorBase::Notify() const { AVUndo::Notify(embryo_); }

void EditorBase::Clear() const {
    ThrowIfNotValid();
    const AVUndo::UndoStack stack = Undo().GetUndoStack();
    // Runs from the last child to the first, so the indexes still to come stay right. Three
    // children go as 2, 1, 0, and an empty node skips the loop.
    for (std::size_t index = Node()->Size(); index-- > 0;) AVUndo::DeleteChild(*Node(), index, stack);
}

void EditorBase::CopyContents(const AVTreeMultiNode* source) const {
    // Copying a node onto itself would only delete and reinsert its children, so it records
    // nothing.
    if (source == Node()) return;

    // Copied first, since the source may lie among the children that go.
    std::vector<AVTreeBasePtr> children;
    // A null source copies nothing, which leaves the node empty after `Clear`.
    for (std::size_t i = 0; source && i < source->Size(); ++i) {
        // Children that are at their default are left out.
        if (!source->At(i).IsDefault()) children.push_back(source->At(i).Clone());
    }
    Clear();
    for (AVTreeBasePtr& child : children) {
        // Copied out beforehand, because the child is moved from in the call that also needs its
        // name.
        const std::string name = child->Name();
        // The size is read anew each time, so the children are appended in their source order.
        AVUndo::InsertChild(*Node(), name, std::move(child), Node()->Size(), Undo().GetUndoStack());
    }
}

EditorEmbryo EditorBase::SetChildBase(const AVTreeMultiNode* source, const std::string& name) const {
    const AVTreeRef child = AVUndo::SetChild(*Tree(), name, AVUndo::CopyOf(source), Undo().GetUndoStack());
    return embryo_.At(child ? &child.AsMultiNode() : nullptr);
}

void EditorBase::TransferUniqueCounts(const EditorBase& other) const {
    // Within one tree the counts are already shared, so there is nothing to merge.
    if (Root() && other.Root() && Root() != other.Root()) MergeUniqueCounts(*other.Root(), *Root());
}

void EditorBase::ApplySchema(const EditorKind& kind, AVTreeNode::E_STORAGE_FLAGS flags) const {
    ThrowIfNotValid();
    kind.UseStaticStorage(Node(), flags);
}

// A const editor consults no kind, so its errors carry the plain name.
const std::string& ConstEditorBase::EditorName() const { return PlainEditorName(); }

void ConstEditorBase::ThrowIfNotValid() const {
    if (!node_) throw BadEditorExcept(EditorName());
}

std::string ConstEditorBase::Path() const {
    ThrowIfNotValid();
    // An array node is refused, just as `EditorBase::Path` does through `Tree`.
    CheckIsTree(*node_);
    return node_->Path();
}
