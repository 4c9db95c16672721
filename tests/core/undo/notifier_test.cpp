/*
 * Checks that a copied Notifier holds a registration of its own, which outlasts the release of the
 * first, and that releasing it after the node's end does not throw.
 */
#include "core/undo/notifier.h"

#include <gtest/gtest.h>

#include "core/tree/av_tree.h"

namespace {

TEST(NotifierTest, TheRegistrationFollowsTheObjectAndEndsWithTheNode) {
    auto tree = std::make_unique<AVTree>();
    const EditorBase editor(EditorEmbryo::ForRoot(tree.get()));
    Notifier first(editor);
    first.RegisterWith(editor);
    Notifier copy = first;
    first.RegisterWith({});
    EXPECT_FALSE(editor.IsRegistered(&first));
    EXPECT_TRUE(editor.IsRegistered(&copy));

    tree.reset();
    EXPECT_NO_THROW(copy.RegisterWith({}));
}

}  // namespace
