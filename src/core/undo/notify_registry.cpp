#include "core/undo/notify_registry.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/editors/editor_container.h"
#include "core/tree/av_tree.h"

namespace AVUndo {
namespace {

using Names = std::vector<std::string>;

struct ChildEvent {
    void (NotifyBase::*notification)(const EditorBase*, const std::string&);
    std::string child;
};

Names PresentChildren(const AVTreeMultiNode& node) {
    Names names;
    for (const ConstAVTreeRef child : node) {
        if (!child.IsDefault()) names.push_back(child.Name());
    }
    return names;
}

// The names that do not stand at the same position in `other`.
Names Displaced(const Names& names, const Names& other) {
    Names displaced;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i >= other.size() || names[i] != other[i]) displaced.push_back(names[i]);
    }
    return displaced;
}

// Pure additions are told in the order of the children, anything else in the order of their names.
std::vector<ChildEvent> Differences(const Names& before, const Names& after, bool order_matters) {
    Names left = Displaced(before, after);
    Names came = Displaced(after, before);
    if (!left.empty()) {
        std::ranges::sort(left);
        std::ranges::sort(came);
    }

    std::vector<ChildEvent> events;
    auto old_name = left.begin();
    auto new_name = came.begin();
    while (old_name != left.end() || new_name != came.end()) {
        if (new_name == came.end() || (old_name != left.end() && *old_name < *new_name)) {
            events.push_back({&NotifyBase::NotifyDelete, *old_name++});
        } else if (old_name == left.end() || *new_name < *old_name) {
            events.push_back({&NotifyBase::NotifyInsert, *new_name++});
        } else {
            if (order_matters) events.push_back({&NotifyBase::NotifyMove, *new_name});
            ++old_name;
            ++new_name;
        }
    }
    return events;
}

class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~ScopedFlag() { flag_ = false; }

private:
    bool& flag_;
};

}  // namespace

void NotifyRelay::Add(NotifyBase* observer) {
    if (!Has(observer)) observers_.push_back(observer);
}

void NotifyRelay::Remove(NotifyBase* observer) {
    if (std::erase(observers_, observer) == 0) throw std::runtime_error("Unregistered a unknown notifier.");
}

bool NotifyRelay::Has(const NotifyBase* observer) const {
    return std::ranges::find(observers_, observer) != observers_.end();
}

void NotifyRegistry::SendPending(const EditorBase* editor, const EditorBase& view) {
    if (sending_) return;
    const ScopedFlag sending(sending_);
    if (!modified_.empty()) Send(&NotifyBase::NotifyModify, editor, std::exchange(modified_, {}));
    if (view.IsValid() && dynamic_cast<const EditorContainerBase*>(editor))
        SendChildChanges(editor, *view.Node());
}

void NotifyRegistry::SendChildChanges(const EditorBase* editor, const AVTreeMultiNode& node) {
    Names current = PresentChildren(node);
    if (!Empty()) {
        for (const ChildEvent& event : Differences(snapshot_, current, node.IsArray())) {
            Send(event.notification, editor, event.child);
        }
    }
    snapshot_ = std::move(current);
}

}  // namespace AVUndo
