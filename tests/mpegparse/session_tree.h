#pragma once

#include "core/editors/tree_holder.h"
#include "model/streams/session/session_file_editor.h"
#include "support/errors.h"

namespace test {

/// An empty session that belongs to no project. The parsers' diagnostics are kept quiet while it lives.
struct SessionTree {
    CapturedDiagnostics diagnostics;
    AVTreeHolder tree;
    Stream::SessionFileEditor session{EditorEmbryo::ForRoot(tree.get())};
};

}  // namespace test
