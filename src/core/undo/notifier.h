#pragma once

#include "core/editors/editor_base.h"

/// An observer that keeps its own registration, with one node at most, through copying and destruction.
/// The registration ends with the node.
class Notifier : public AVUndo::NotifyBase {
public:
    Notifier() = default;
    explicit Notifier(const EditorBase& editor) { RegisterWith(editor); }
    Notifier(const Notifier& other) : Notifier(other.observed_) {}
    Notifier& operator=(const Notifier& other);
    ~Notifier() override { RegisterWith({}); }

    /// Leaves the present node. With an invalid editor it observes nothing.
    void RegisterWith(EditorBase editor);

private:
    EditorBase observed_;
};
