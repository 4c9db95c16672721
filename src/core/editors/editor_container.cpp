#include "core/editors/editor_container.h"

#include <algorithm>

#include "core/editors/editor_errors.h"
#include "core/editors/editor_kind.h"
#include "core/editors/unique_names.h"
#include "core/undo/empty_tree.h"
#include "core/undo/operations.h"

EditorContainerBase::EditorContainerBase(const EditorContainerEmbryo& embryo)
    : EditorBase(embryo), traits_(embryo.traits) {}

std::unique_ptr<EditorBase> EditorContainerBase::copy() const {
    return traits_ ? EditorClass::Of(*traits_).Make(Embryo()) : std::make_unique<EditorContainerBase>(*this);
}

void EditorContainerBase::ThrowIfNotValid() const {
    if (!IsValid()) throw BadEditorExcept(std::string(traits_ ? traits_->name : ""));
}

std::uint32_t EditorContainerBase::Size() const { return IsValid() ? Node()->Size() : 0; }

bool EditorContainerBase::Has(const std::string& name) const {
    return IsValid() && !name.empty() && !Node()->Lookup(name).IsDefault();
}

std::uint32_t EditorContainerBase::IndexOf(const std::string& name) const {
    ThrowIfNotValid();
    const std::optional<std::size_t> index = Node()->IndexOf(name);
    if (!index) throw NamedItemNotFound::InArray(name);
    return *index;
}

std::string EditorContainerBase::ChildName(std::uint32_t index) const {
    ThrowIfNotValid();
    return Node()->At(std::min(index, Size() - 1)).Name();
}

void EditorContainerBase::Delete(std::uint32_t index) const {
    ThrowIfNotValid();
    AVUndo::DeleteChild(*Node(), index, Undo().GetUndoStack());
}

EditorEmbryo EditorContainerBase::GetBase(std::uint32_t index) const {
    ThrowIfNotValid();
    const AVTreeRef child = index < Size() ? Node()->At(index) : AVTreeRef();
    if (!child.IsMultiNode()) throw BadEditorExcept("Not multi-node in container.");
    return Embryo().At(&child.AsMultiNode());
}

EditorEmbryo EditorContainerBase::GetBase(const std::string& name) const {
    ThrowIfNotValid();
    if (name.empty()) throw std::runtime_error("Node name is empty");
    const AVTreeRef child = Node()->Lookup(name);
    if (!child) return {};
    return Embryo().At(child.IsMultiNode() ? &child.AsMultiNode() : nullptr);
}

bool EditorContainerBase::IsDynamic() const {
    return IsValid() && Node()->Parent() && !Node()->Parent()->IsStatic();
}

std::string EditorContainerBase::GetUniqueName() const {
    const std::string base(traits_ ? traits_->name : "unknown");
    if (!Root()) return base;
    // In an array, the counters would pass for an element.
    return dynamic_cast<const AVTree*>(Root()) ? NextUniqueName(*Root(), base)
                                               : UnusedChildName(*Node(), base);
}

EditorEmbryo EditorContainerBase::InOwnStorage(const EditorEmbryo& element, const EditorKind& kind) const {
    if (!IsDynamic()) kind.UseStaticStorage(element.node, AVTreeNode::kStrictStorage);
    return element;
}

EditorContainerEmbryo EditorContainerBase::AsInnerContainer(const EditorEmbryo& element) const {
    return {element, traits_ ? traits_->inner : nullptr};
}

const AVTreeMultiNode* EditorContainerBase::EmptyElement() const {
    if (traits_ && traits_->inner) return AVUndo::EmptyArray::Get();
    return AVUndo::EmptyTree::Get();
}

const AVTreeMultiNode* EditorContainerBase::NodeOf(const EditorBase& source) {
    source.ThrowIfNotValid();
    return source.Node();
}
