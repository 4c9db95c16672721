#pragma once

#include <cstdint>

class ZREditor;

namespace Deduva {

/// Brings a project that an earlier version wrote up to `ZREditor::kCurrentVersion`, in place, and saves
/// the session files that it converted. Its tree is still in dynamic storage, and its locations are set.
/// A project of the current version is left alone. A failure leaves through its exception, and the tree
/// is then half converted: upgrade a tree that nothing else uses yet.
void UpgradeProject(const ZREditor& project);

}  // namespace Deduva

/// Whether the history has records, and its last edit was made by application 1.
bool LastEditWasApplication1(const ZREditor& project);
