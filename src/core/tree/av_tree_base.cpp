#include "core/tree/av_tree_base.h"

#include <new>

#include "core/tree/av_tree.h"

using AVTreeNode::Format;
using AVTreeNode::ThrowBadCast;
using AVTreeNode::Value;

namespace {

template <typename Derived, typename Base>
Derived& Downcast(Base& node, bool allowed) {
    if (!allowed) ThrowBadCast();
    return static_cast<Derived&>(node);
}

AVTreeNode::Type ScalarType(const Value& value) {
    if (IsContainer(value.GetType())) ThrowBadCast();
    return value.GetType();
}

}  // namespace

void* AVTreeBase::operator new(std::size_t size) {
    void* const node = ::operator new(size, std::nothrow);
    if (!node) AVTreeNode::ThrowOutOfMemory();
    return node;
}

void AVTreeBase::operator delete(void* node) { ::operator delete(node); }

std::string AVTreeBase::Path() const {
    if (!parent_) return Name();
    return parent_->Path() + "/" +
           (info_.name.empty() ? std::to_string(parent_->NodeToIndex(*this)) : Name());
}

void AVTreeBase::Rename(StringRef name) {
    if (parent_) {
        parent_->RenameChild(*this, std::move(name));
    } else {
        info_.name = std::move(name);
    }
    MarkDirty();
}

void AVTreeBase::SetFormatFlags(Format format) {
    if (std::exchange(info_.format, format) != format) MarkDirty();
}

void AVTreeBase::MarkDirty() {
    for (AVTreeBase* node = this; node && !node->modified_; node = node->parent_) node->modified_ = true;
}

const AVTreeLeaf& AVTreeBase::AsLeaf() const { return Downcast<const AVTreeLeaf>(*this, IsLeaf()); }
const AVTreeMultiNode& AVTreeBase::AsMultiNode() const {
    return Downcast<const AVTreeMultiNode>(*this, !IsLeaf());
}
const AVTree& AVTreeBase::AsTree() const { return Downcast<const AVTree>(*this, IsTree()); }
const AVTreeArray& AVTreeBase::AsArray() const { return Downcast<const AVTreeArray>(*this, IsArray()); }
AVTreeLeaf& AVTreeBase::AsLeaf() { return Downcast<AVTreeLeaf>(*this, IsLeaf()); }
AVTreeMultiNode& AVTreeBase::AsMultiNode() { return Downcast<AVTreeMultiNode>(*this, !IsLeaf()); }
AVTree& AVTreeBase::AsTree() { return Downcast<AVTree>(*this, IsTree()); }
AVTreeArray& AVTreeBase::AsArray() { return Downcast<AVTreeArray>(*this, IsArray()); }

ConstAVTreeRef AVTreeBase::operator[](std::size_t index) const { return AsMultiNode().At(index); }
AVTreeRef AVTreeBase::operator[](std::size_t index) { return AsMultiNode().At(index); }

ConstAVTreeRef AVTreeBase::operator[](std::string_view path) const {
    const ConstAVTreeRef found = AsMultiNode().Find(path);
    if (!found) throw NamedItemNotFound(path);
    return found;
}

AVTreeRef AVTreeBase::operator[](std::string_view path) { return AVTreeRef(std::as_const(*this)[path]); }

bool operator==(const AVTreeBase& a, const AVTreeBase& b) { return ConstAVTreeRef(a).DeepEquals(b); }

AVTreeLeaf::AVTreeLeaf(StringRef name, Value value, Format format)
    : AVTreeBase({std::move(name), ScalarType(value), format}), data_(std::move(value).Release()) {}

AVTreeLeaf::AVTreeLeaf(const ConstAVTreeRef& source)
    : AVTreeLeaf(source.Info().name, source.GetValue(), source.Info().format) {}

AVTreeLeaf::AVTreeLeaf(const AVTreeLeaf& other)
    : AVTreeBase(other), data_(CopyData(other.data_, other.GetType())) {}

AVTreeLeaf::~AVTreeLeaf() { FreeData(data_, GetType()); }

AVTreeBasePtr AVTreeLeaf::Clone() const { return std::make_unique<AVTreeLeaf>(*this); }

void AVTreeLeaf::Assign(const AVTreeBase& source) {
    Set(Value(source.AsLeaf().data_, source.GetType()));
    SetFormatFlags(source.Info().format);
}

void AVTreeLeaf::Set(Value value) {
    FreeData(data_, std::exchange(info_.type, ScalarType(value)));
    data_ = std::move(value).Release();
    MarkDirty();
}
