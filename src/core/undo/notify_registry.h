#pragma once

#include <vector>

#include "core/undo/notify_base.h"

class AVTreeMultiNode;

namespace AVUndo {

/// The observers of one node, in the order they came. They may come and go during a notification.
class NotifyRelay {
public:
    void Add(NotifyBase* observer);
    void Remove(NotifyBase* observer);
    void RemoveAll() { observers_.clear(); }
    bool Has(const NotifyBase* observer) const;
    bool Empty() const { return observers_.empty(); }

    template <class Notification, class... Arguments>
    void Send(Notification notification, const Arguments&... arguments) const {
        for (NotifyBase* const observer : std::vector(observers_)) {
            if (Has(observer)) (observer->*notification)(arguments...);
        }
    }

private:
    std::vector<NotifyBase*> observers_;
};

/// The observers of one node, and what they have yet to hear.
class NotifyRegistry : public NotifyRelay {
public:
    void NoteModified(const std::string& field) { modified_.insert(field); }

    /// Sends the modified fields and, when `editor` is a container's, what became of its children.
    /// `view` is any editor on the node; it tells whether an observer has destroyed it.
    void SendPending(const EditorBase* editor, const EditorBase& view);

private:
    void SendChildChanges(const EditorBase* editor, const AVTreeMultiNode& node);

    std::vector<std::string> snapshot_;  ///< The names of the children as the observers know them.
    FieldNames modified_;
    bool sending_ = false;
};

}  // namespace AVUndo
