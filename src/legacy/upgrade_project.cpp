/*
 * Lets a project pass only if its version equals the current one; older and newer numbers both
 * lead to the throw.
 */
#include "legacy/upgrade_project.h"

#include <string>

#include "core/errors/qk_x.h"
#include "project/root/zr_editor.h"

void Deduva::RequireUpgradable(std::uint32_t version) {
    if (version == ZREditor::kCurrentVersion) return;
    ThrowUnimplemented("the upgrade of a version " + std::to_string(version) + " project");
}

void Deduva::UpgradeProject(const ZREditor& project) { RequireUpgradable(project.GetVersionNumber()); }
