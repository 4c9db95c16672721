#pragma once

class ZREditor;

namespace Deduva {

/// Brings a project that an earlier version wrote up to `ZREditor::kCurrentVersion`, in place. Its tree is
/// still in dynamic storage, and its locations are set.
void UpgradeProject(const ZREditor& project);

}  // namespace Deduva
