#pragma once

#include <cstdint>

class ZREditor;

namespace Deduva {

/// Throws unless a project of `version` can be brought up to `ZREditor::kCurrentVersion`, so that a
/// project that cannot be opened is refused before it replaces the one that is open.
void RequireUpgradable(std::uint32_t version);

/// Brings a project that an earlier version wrote up to `ZREditor::kCurrentVersion`, in place. Its tree is
/// still in dynamic storage, and its locations are set.
void UpgradeProject(const ZREditor& project);

}  // namespace Deduva
