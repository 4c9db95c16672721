#pragma once

#include "core/editors/editor_embryo.h"
#include "core/undo/notify_base.h"

namespace AVUndo {

// A null node has no observers and takes none.
void Register(AVTreeMultiNode* node, NotifyBase* observer);
/// Throws for an observer that is not registered.
void UnRegister(AVTreeMultiNode* node, NotifyBase* observer);
bool IsRegistered(AVTreeMultiNode* node, NotifyBase* observer);

/// The notification pass: tells the observers of a node, and of all that changed below it, what has happened
/// since the last pass.
void Notify(const EditorEmbryo& embryo);

/// Makes the next pass visit the node.
void MarkForNotification(AVTreeMultiNode& node);

/// Sends `NotifyDestruct` for a whole subtree, children before their parent.
void AnnounceDestruction(AVTreeMultiNode& node);

}  // namespace AVUndo
