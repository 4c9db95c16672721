#pragma once

#include "core/tree/av_tree.h"
#include "core/undo/notification.h"

/// Owns a whole tree, and tells its observers before it destroys it.
class AVTreeHolder {
public:
    explicit AVTreeHolder(StringRef name = {}) : tree_(std::make_unique<AVTree>(std::move(name))) {}
    ~AVTreeHolder() { AVUndo::AnnounceDestruction(*tree_); }

    AVTree* get() const { return tree_.get(); }

private:
    const std::unique_ptr<AVTree> tree_;
};
