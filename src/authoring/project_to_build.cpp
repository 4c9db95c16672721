#include "authoring/project_to_build.h"

#include "authoring/compile_menus.h"
#include "authoring/failure.h"
#include "model/image/image_options.h"
#include "model/image/image_script.h"
#include "model/image/image_source.h"
#include "model/project/root/zr_editor.h"

namespace authoring {
namespace {

std::unique_ptr<MenuDrafts> CompileChangedMenus(const Project& project, const Tickler& tickler) {
    constexpr Deduva::UnrecordedMenus kAsTheyAre = Deduva::UnrecordedMenus::Current;
    return WorkingOn(project.File(), [&]() -> std::unique_ptr<MenuDrafts> {
        if (!HasChangedMenus(project.Root(), kAsTheyAre)) return nullptr;
        auto drafts = std::make_unique<MenuDrafts>(project.Root());
        CompileMenus(project.Root(), tickler, kAsTheyAre);
        return drafts;
    });
}

void AskForArchive(const ZREditor& project) {
    const Image::ImageScript script = project.GetImageScript();
    script.GetImageSource().GetImageFolders().GetProjectSlot().SetIncludeZR(Image::zr_inclusions::Project);
    script.GetImageOptions().SetApplicationName("deduva");
}

}  // namespace

ProjectToBuild::ProjectToBuild(const FileSpec& file, bool archive, const Tickler& tickler)
    : project_(file, Project::IfMissing::Fail, std::nullopt, Project::Changes::Dropped),
      menus_(CompileChangedMenus(project_, tickler)) {
    if (archive) AskForArchive(project_.Root());
}

}  // namespace authoring
