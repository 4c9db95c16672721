#include "core/tree/dynamic_container.h"

#include <algorithm>
#include <stdexcept>

#include "core/util/string_utils.h"

namespace {

constexpr StringUtils::LessNoCase kKeyOrder;
constexpr auto kKeyOf = [](const auto& child) -> std::string_view { return child->Name(); };

}  // namespace

DynamicContainer::DynamicContainer(const DynamicContainer& other) {
    children_.reserve(other.Size());
    for (const AVTreeBasePtr& child : other.children_) Insert(Size(), child->Clone());
}

std::optional<std::size_t> DynamicContainer::IndexOf(const AVTreeBase& child) const {
    const auto hint_holds = [&] {
        return child.index_hint_ < Size() && children_[child.index_hint_].get() == &child;
    };
    if (hint_holds()) return child.index_hint_;

    for (std::uint32_t i = 0; i < Size(); ++i) children_[i]->index_hint_ = i;
    if (hint_holds()) return child.index_hint_;
    return std::nullopt;
}

std::size_t DynamicContainer::LowerBound(std::string_view name) const {
    // A file lists children in order, so while one is being read each belongs at the end.
    if (children_.empty() || kKeyOrder(children_.back()->Name(), name)) return Size();
    return std::ranges::lower_bound(children_, name, kKeyOrder, kKeyOf) - children_.begin();
}

AVTreeBase* DynamicContainer::FindUnique(std::string_view name) const {
    if (!by_name_) {
        auto index = std::make_unique<std::vector<AVTreeBase*>>(Size());
        std::ranges::transform(children_, index->begin(), &AVTreeBasePtr::get);
        std::ranges::sort(*index, kKeyOrder, kKeyOf);
        by_name_ = std::move(index);
    }
    const auto found = std::ranges::equal_range(*by_name_, name, kKeyOrder, kKeyOf);
    if (found.size() > 1) throw std::logic_error("Item " + std::string(name) + " is not unique.");
    return found.empty() ? nullptr : found.front();
}

AVTreeBase& DynamicContainer::Insert(std::size_t index, AVTreeBasePtr child) {
    AVTreeBase& node = *child;
    node.index_hint_ = static_cast<std::uint32_t>(index);
    children_.insert(children_.begin() + index, std::move(child));
    if (by_name_)
        by_name_->insert(std::ranges::upper_bound(*by_name_, node.Name(), kKeyOrder, kKeyOf), &node);
    return node;
}

AVTreeBasePtr DynamicContainer::Take(std::size_t index) {
    AVTreeBasePtr child = std::move(children_[index]);
    children_.erase(children_.begin() + index);
    if (by_name_) std::erase(*by_name_, child.get());
    return child;
}

void DynamicContainer::Move(std::size_t from, std::size_t to) {
    const auto source = children_.begin() + from;
    const auto target = children_.begin() + to;
    if (from < to) {
        std::rotate(source, source + 1, target + 1);
    } else {
        std::rotate(target, source, source + 1);
    }
}

void DynamicContainer::Rename(AVTreeBase& child, StringRef name) {
    child.info_.name = std::move(name);
    by_name_.reset();
}
