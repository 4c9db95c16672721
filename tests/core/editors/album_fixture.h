/*
 * Gives each editor test its own album tree and undo store, in either storage mode, and matches
 * exceptions by type and exact message.
 */
#pragma once

#include <gmock/gmock.h>

#include "core/editors/song_editor.h"
#include "core/editors/tree_holder.h"
#include "core/undo/undo_stack.h"

namespace Sample {

enum class Storage { Dynamic, Static };

/// An empty album with undo.
class AlbumTest : public testing::TestWithParam<Storage> {
protected:
    AlbumTest() {
        if (GetParam() == Storage::Static) album_.UseStaticStorage(AVTreeNode::kRecursiveStorage);
    }

    void Undo() { AVUndo::UndoIt(undo_, tree_.get()); }
    void Redo() { AVUndo::RedoIt(undo_, tree_.get()); }

    // Order of declaration matters: the accessor points at the store, and the editor takes the
    // tree and the accessor.
    AVTree store_;
    const AVUndo::AVUndoAccessor undo_{&store_};
    const AVTreeHolder tree_{"album"};
    const AlbumEditor album_{EditorEmbryo::ForRoot(tree_.get(), undo_)};
};

inline const auto kBothStorages = testing::Values(Storage::Dynamic, Storage::Static);

template <class Error>
auto Fails(const std::string& message) {
    return testing::ThrowsMessage<Error>(testing::StrEq(message));
}

}  // namespace Sample
