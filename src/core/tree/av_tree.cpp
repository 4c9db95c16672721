#include "core/tree/av_tree.h"

#include "core/util/string_utils.h"

using AVTreeNode::E_STORAGE_FLAGS;
using AVTreeNode::ThrowBadCast;
using AVTreeNode::Type;
using AVTreeNode::Value;

namespace {

void CheckIndex(std::size_t index, std::size_t size) {
    if (index >= size) throw std::out_of_range("index out of range");
}

void CheckInsertionPoint(std::size_t index, std::size_t size) {
    if (index > size) throw std::out_of_range("insertion point out of array bounds");
}

AVTreeBasePtr RenamedCopy(const ConstAVTreeRef& source, StringRef name) {
    AVTreeBasePtr copy = source.Clone();
    copy->Rename(std::move(name));
    return copy;
}

// Whether a leaf of the type `from` is taken by a slot of the type `to`: a whole number where a fraction
// belongs, as a project's text spells 11 seconds, is that number.
bool Fits(Type from, Type to) {
    return from == to || (to == Type::Double && (from == Type::Int || from == Type::Int64));
}

// The slot that takes a child of a dynamic tree, or nothing if the child is to be dropped.
std::optional<std::size_t> SlotFor(const AVTreeBase& child, const StaticContainer& slots,
                                   E_STORAGE_FLAGS flags) {
    const std::optional<std::size_t> index = slots.IndexOf(child.Name());
    if (index && slots.Schema()[*index]->type == child.GetType()) return index;
    if (flags & AVTreeNode::kLenientStorage) {
        if (index && Fits(child.GetType(), slots.Schema()[*index]->type)) return index;
        return std::nullopt;
    }
    if (index) ThrowBadCast();
    throw NamedItemNotFound(child.Name());
}

}  // namespace

std::unique_ptr<AVTreeMultiNode> AVTreeMultiNode::Make(StringRef name, Type type) {
    if (type == Type::Tree) return std::make_unique<AVTree>(std::move(name));
    if (type == Type::Array) return std::make_unique<AVTreeArray>(std::move(name));
    ThrowBadCast();
}

AVTreeMultiNode::AVTreeMultiNode(const AVTreeMultiNode& other) : AVTreeBase(other) {
    SetContainers(other.children_, other.slots_);
}

AVTreeMultiNode::~AVTreeMultiNode() {
    SetContainers({}, {});
    cache_.reset();
}

// The old children go last, so that their caches find this node whole.
void AVTreeMultiNode::SetContainers(DynamicContainer children, StaticContainer slots) {
    std::swap(children_, children);
    std::swap(slots_, slots);
    for (const AVTreeRef child : *this) {
        if (AVTreeBase* const node = child.ExistingNode()) node->parent_ = this;
    }
}

AVTreeMultiNode& AVTreeMultiNode::operator=(const AVTreeMultiNode& source) {
    if (this == &source) return *this;
    StringRef name = source.info_.name;
    Assign(source);
    Rename(std::move(name));
    return *this;
}

void AVTreeMultiNode::Assign(const AVTreeBase& source) {
    if (this == &source) return;
    if (source.GetType() != GetType()) ThrowBadCast();

    // The source may lie below this node, and so go with the old children.
    const AVTreeMultiNode& other = source.AsMultiNode();
    auto cache = other.cache_ ? other.cache_->Clone() : nullptr;
    info_.format = other.info_.format;
    SetContainers(other.children_, other.slots_);
    cache_ = std::move(cache);
    MarkDirty();
}

void AVTreeMultiNode::MarkClean() {
    if (!IsModified()) return;
    AVTreeBase::MarkClean();
    for (const AVTreeRef child : *this) {
        if (AVTreeBase* const node = child.ExistingNode()) node->MarkClean();
    }
}

ConstAVTreeRef AVTreeMultiNode::At(std::size_t index) const {
    CheckIndex(index, Size());
    if (!IsStatic()) return children_[index];

    ConstAVTreeRef slot;
    slot.slot_ = &slots_[index];
    slot.info_ = Schema()[index];
    slot.parent_ = const_cast<AVTreeMultiNode*>(this);
    return slot;
}

std::optional<std::size_t> AVTreeMultiNode::IndexOf(std::string_view name) const {
    if (IsStatic()) return slots_.IndexOf(name);
    if (IsArray()) {
        const AVTreeBase* const element = children_.FindUnique(name);
        return element ? children_.IndexOf(*element) : std::nullopt;
    }
    const std::size_t index = children_.LowerBound(name);
    if (index == Size() || !StringUtils::EqualNoCase(children_[index].Name(), name)) return std::nullopt;
    return index;
}

ConstAVTreeRef AVTreeMultiNode::Lookup(std::string_view name) const {
    const std::optional<std::size_t> index = IndexOf(name);
    return index ? At(*index) : ConstAVTreeRef();
}

std::size_t AVTreeMultiNode::NodeToIndex(const ConstAVTreeRef& child) const {
    if (!child) return Size();
    if (child.parent_ == this) {
        if (child.slot_) return child.slot_ - &slots_[0];
        if (const auto index = IsStatic() ? slots_.IndexOf(child.Name()) : children_.IndexOf(*child.node_))
            return *index;
    }
    throw std::runtime_error("can't find node by pointer");
}

std::size_t AVTreeMultiNode::PlaceForName(const std::string& name) const {
    const std::size_t index = children_.LowerBound(name);
    if (index < Size() && StringUtils::EqualNoCase(children_[index].Name(), name)) {
        throw std::runtime_error("Item " + name + " already exists in tree " + Path());
    }
    return index;
}

AVTreeRef AVTreeMultiNode::InsertChild(std::size_t index, AVTreeBasePtr child) {
    if (!child) throw std::logic_error("tree contains NULL pointer");
    child->parent_ = this;
    AVTreeBase& node = children_.Insert(index, std::move(child));
    MarkDirty();
    return node;
}

AVTreeRef AVTreeMultiNode::Add(AVTreeBasePtr child) {
    if (IsStatic()) throw IllegalOnStaticTree("Cannot add new nodes to a static tree.");
    const std::size_t index = IsTree() && child ? PlaceForName(child->Name()) : Size();
    return InsertChild(index, std::move(child));
}

AVTreeRef AVTreeMultiNode::AddLeaf(StringRef name, Value value, AVTreeNode::Format format) {
    return Add(std::make_unique<AVTreeLeaf>(std::move(name), std::move(value), format));
}

AVTree& AVTreeMultiNode::AddTree(StringRef name) { return Add(Make(std::move(name), Type::Tree)).AsTree(); }

AVTreeArray& AVTreeMultiNode::AddArray(StringRef name) {
    return Add(Make(std::move(name), Type::Array)).AsArray();
}

AVTree& AVTreeMultiNode::GetOrAddTree(const StringRef& name) {
    const AVTreeRef child = Lookup(name.str());
    return child ? child.AsTree() : AddTree(name);
}

AVTreeArray& AVTreeMultiNode::GetOrAddArray(const StringRef& name) {
    const AVTreeRef child = Lookup(name.str());
    return child ? child.AsArray() : AddArray(name);
}

AVTreeRef AVTreeMultiNode::SetChild(const StringRef& name, const ConstAVTreeRef& source) {
    if (!IsStatic()) return Add(RenamedCopy(source, name));

    const AVTreeRef slot = Lookup(name.str());
    if (!slot) throw std::runtime_error(name.str());
    slot.Assign(source);
    return slot;
}

AVTreeRef AVTreeMultiNode::Replace(std::size_t index, AVTreeBasePtr node) {
    const NodeInfo& old = At(index).Info();
    if (!node || (IsStatic() && node->GetType() != old.type)) ThrowBadCast();

    if (IsStatic()) {
        StoreInSlot(slots_, index, std::move(node));
        MarkDirty();
        return At(index);
    }
    if (IsTree()) node->Rename(old.name);
    const AVTreeBasePtr replaced = Take(index);
    return InsertChild(index, std::move(node));
}

void AVTreeMultiNode::StoreInSlot(StaticContainer& slots, std::size_t index, AVTreeBasePtr node) {
    if (node->IsLeaf()) {
        const Type type = slots.Schema()[index]->type;
        const AVTreeNode::Data& data = node->AsLeaf().GetData();
        return slots.Store(
            index, type == node->GetType() ? CopyData(data, type) : ConvertData(data, node->GetType(), type));
    }
    node->info_.name = slots.Schema()[index]->name;
    node->parent_ = this;
    slots.Store(index, {.subtree = &node.release()->AsMultiNode()});
}

AVTreeBasePtr AVTreeMultiNode::TakeFromSlot(std::size_t index) {
    if (IsContainer(Schema()[index]->type))
        return AVTreeBasePtr(std::exchange(slots_[index].subtree, nullptr));
    AVTreeBasePtr leaf = At(index).Clone();
    slots_.Reset(index);
    return leaf;
}

AVTreeBasePtr AVTreeMultiNode::Take(std::size_t index) {
    CheckIndex(index, Size());
    AVTreeBasePtr child = IsStatic() ? TakeFromSlot(index) : children_.Take(index);
    if (child) child->parent_ = nullptr;
    MarkDirty();
    return child;
}

void AVTreeMultiNode::Erase(std::size_t index) {
    if (index < Size()) Take(index);
}

void AVTreeMultiNode::Delete(std::string_view name) {
    const AVTreeRef child = IsTree() ? Lookup(name) : Find(name);
    if (!child) throw NamedItemNotFound(name);
    child.Parent()->Erase(child.Parent()->NodeToIndex(child));
}

void AVTreeMultiNode::Clear() {
    if (Empty()) return;
    SetContainers({}, StaticContainer(Schema()));
    MarkDirty();
}

void AVTreeMultiNode::RenameChild(AVTreeBase& child, StringRef name) {
    if (StringUtils::EqualNoCase(child.Name(), name.str())) return;
    if (IsStatic()) throw IllegalOnStaticTree("RenameChild");

    if (IsTree()) {
        const std::size_t from = NodeToIndex(child);
        const std::size_t to = PlaceForName(name.str());
        children_.Move(from, to > from ? to - 1 : to);
    }
    children_.Rename(child, std::move(name));
}

void AVTreeMultiNode::SetSlot(std::size_t index, Value value) {
    const Type type = Schema()[index]->type;
    if (value.GetType() != type || IsContainer(type)) ThrowBadCast();
    slots_.Store(index, std::move(value).Release());
    MarkDirty();
}

AVTreeMultiNode& AVTreeMultiNode::SlotSubtree(std::size_t index) {
    const SlotDescriptor& slot = *Schema()[index];
    if (!IsContainer(slot.type) || !slots_[index].subtree) {
        // Looking at a subtree changes nothing, and a modified node under a clean one would hide later edits.
        auto subtree = Make(slot.name, slot.type);
        subtree->MarkClean();
        StoreInSlot(slots_, index, std::move(subtree));
    }
    return *slots_[index].subtree;
}

void AVTreeMultiNode::ApplyStaticSchema(StaticSchema schema, E_STORAGE_FLAGS flags) {
    if (schema.empty()) return ConvertToDynamic(flags);
    if (IsArray()) throw IllegalOnStaticTree("Static arrays are not currently supported.");
    if (schema.data() != Schema().data() || schema.size() != Schema().size()) ConvertToStatic(schema, flags);
}

void AVTreeMultiNode::ConvertToStatic(StaticSchema schema, E_STORAGE_FLAGS flags) {
    StaticContainer slots(schema);
    if (!(flags & AVTreeNode::kDiscardValues)) {
        // Every child is placed before any is moved, since a misfit must leave the tree whole.
        std::vector<std::optional<std::size_t>> places(children_.Size());
        for (std::size_t i = 0; i < places.size(); ++i) places[i] = SlotFor(children_[i], slots, flags);
        for (std::size_t i = places.size(); i-- > 0;) {
            if (places[i]) StoreInSlot(slots, *places[i], children_.Take(i));
        }
    }
    SetContainers({}, std::move(slots));
}

void AVTreeMultiNode::ConvertToDynamic(E_STORAGE_FLAGS flags) {
    if (IsStatic()) {
        for (const SlotDescriptor* slot : Schema()) {
            if (slot->type < Type::Bool) throw std::logic_error("Tree contains illegal data type.");
        }
        DynamicContainer children;
        for (std::size_t i = 0; i < Size() && !(flags & AVTreeNode::kDiscardValues); ++i) {
            if (At(i).IsDefault() && !(flags & AVTreeNode::kKeepDefaults)) continue;
            if (At(i).IsMultiNode()) SlotSubtree(i);
            AVTreeBase& child = children.Insert(children.Size(), TakeFromSlot(i));
            child.info_.format = Schema()[i]->format;
            if (!IsModified()) child.MarkClean();
        }
        SetContainers(std::move(children), {});
    }
    if (!(flags & AVTreeNode::kRecursiveStorage)) return;
    for (const AVTreeRef child : *this) {
        if (child.IsMultiNode()) child.AsMultiNode().ConvertToDynamic(flags);
    }
}

AVTreeRef AVTreeArray::Insert(std::size_t index, AVTreeBasePtr element) {
    CheckInsertionPoint(index, Size());
    return InsertChild(index, std::move(element));
}

AVTreeRef AVTreeArray::InsertCopy(std::size_t index, StringRef name, const ConstAVTreeRef& source) {
    return Insert(index, RenamedCopy(source, std::move(name)));
}

AVTree& AVTreeArray::InsertTree(std::size_t index, StringRef name) {
    return Insert(index, Make(std::move(name), Type::Tree)).AsTree();
}

std::size_t AVTreeArray::Move(std::size_t from, std::size_t to) {
    CheckInsertionPoint(to, Size());
    if (from == to) return from;
    CheckIndex(from, Size());

    const std::size_t new_index = to > from ? to - 1 : to;
    children_.Move(from, new_index);
    MarkDirty();
    return new_index;
}
