#include "legacy/upgrade_project.h"

#include "core/errors/qk_x.h"
#include "project/root/zr_editor.h"

void Deduva::UpgradeProject(const ZREditor& project) {
    const std::uint32_t version = project.GetVersionNumber();
    if (version == ZREditor::kCurrentVersion) return;
    ThrowUnimplemented("the upgrade of a version " + std::to_string(version) + " project");
}
