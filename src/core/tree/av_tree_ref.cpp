#include "core/tree/av_tree_ref.h"

#include <algorithm>

#include "core/tree/av_tree.h"

using AVTreeNode::ThrowBadCast;
using AVTreeNode::Type;

ConstAVTreeRef::ConstAVTreeRef(const AVTreeBase& node)
    : node_(const_cast<AVTreeBase*>(&node)), info_(&node.Info()), parent_(node.Parent()) {}

const NodeInfo& ConstAVTreeRef::NoInfo() {
    static const NodeInfo none;
    return none;
}

bool ConstAVTreeRef::IsDefault() const {
    if (!slot_) return !node_;
    return EqualData(*slot_, static_cast<const SlotDescriptor*>(info_)->default_value.GetData(), info_->type);
}

AVTreeBase* ConstAVTreeRef::FindNode() const { return slot_ && IsMultiNode() ? slot_->subtree : node_; }

AVTreeBase* ConstAVTreeRef::MakeNode() const {
    return slot_ && IsMultiNode() ? &parent_->SlotSubtree(parent_->NodeToIndex(*this)) : node_;
}

AVTreeBase& ConstAVTreeRef::RequireNode() const {
    AVTreeBase* const node = MakeNode();
    if (!node) ThrowBadCast();
    return *node;
}

const AVTreeNode::Data& ConstAVTreeRef::GetData() const {
    if (!info_ || IsMultiNode()) ThrowBadCast();
    return slot_ ? *slot_ : node_->AsLeaf().GetData();
}

AVTreeBasePtr ConstAVTreeRef::Clone() const {
    if (const AVTreeBase* node = FindNode()) return node->Clone();
    if (IsMultiNode()) return AVTreeMultiNode::Make(info_->name, info_->type);
    return std::make_unique<AVTreeLeaf>(*this);
}

bool ConstAVTreeRef::DeepEquals(const ConstAVTreeRef& other) const {
    if (node_ == other.node_ && slot_ == other.slot_) return true;

    const Type type = GetType();
    if (type != other.GetType() || type == Type::None || type == Type::SpecialName) return false;
    if (!IsContainer(type)) return EqualData(GetData(), other.GetData(), type);

    const AVTreeBase* const mine = FindNode();
    const AVTreeBase* const theirs = other.FindNode();
    if (!mine || !theirs) return mine == theirs;
    return std::ranges::equal(mine->AsMultiNode(), theirs->AsMultiNode(), [](const auto& a, const auto& b) {
        return a.Info().name == b.Info().name && a.DeepEquals(b);
    });
}

void AVTreeRef::Set(AVTreeNode::Value value) const {
    if (slot_) {
        parent_->SetSlot(parent_->NodeToIndex(*this), std::move(value));
    } else {
        RequireNode().AsLeaf().Set(std::move(value));
    }
}

void AVTreeRef::Assign(const ConstAVTreeRef& source) const {
    if (!source.IsMultiNode()) return Set(source.GetValue());
    if (GetType() != source.GetType()) ThrowBadCast();
    RequireNode().Assign(source.RequireNode());
}

void AVTreeRef::Rename(StringRef name) const {
    if (!node_) throw IllegalOnStaticTree("Rename()");
    node_->Rename(std::move(name));
}

void AVTreeRef::SetFormatFlags(AVTreeNode::Format format) const {
    if (node_) return node_->SetFormatFlags(format);
    if (format != Info().format) throw IllegalOnStaticTree("SetFormatFlags()");
}

void AVTreeRef::MarkDirty() const {
    if (AVTreeBase* const node = node_ ? node_ : parent_) node->MarkDirty();
}
