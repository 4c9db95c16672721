/*
 * Builds an empty project in memory, with static storage applied recursively before a test body
 * runs.
 */
#pragma once

#include <gtest/gtest.h>

#include "core/tree/av_tree.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "support/errors.h"

/// A new, empty project with undo.
class RootTest : public testing::Test {
protected:
    RootTest() { root_.UseStaticStorage(AVTreeNode::kRecursiveStorage); }

    test::CapturedDiagnostics silence_;
    // Both trees come before `root_`, which keeps their addresses and is destroyed first.
    AVTree undo_store_;
    AVTree tree_;
    const ZREditor root_{&tree_, AVUndo::AVUndoAccessor(&undo_store_)};
};
