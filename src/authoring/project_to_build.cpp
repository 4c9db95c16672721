#include "authoring/project_to_build.h"

#include "authoring/compile_menus.h"
#include "authoring/failure.h"
#include "core/util/scope_exit.h"
#include "macros/transcoding/auto_presets.h"
#include "macros/transcoding/transcode_run.h"
#include "model/image/image_options.h"
#include "model/image/image_script.h"
#include "model/image/image_source.h"
#include "model/project/root/zr_editor.h"

namespace authoring {
namespace {

/// The segments of a Video CD's films that its disc cannot carry as they are play their encodes in the folder
/// answered; `marked_films` gets those that a build before this one marked.
std::unique_ptr<HeldTemporaryFolder> EncodeWhatTheDiscCannotCarry(const Project& project,
                                                                  const Tickler& tickler,
                                                                  std::vector<std::string>& marked_films) {
    // A DVD's media were all made to fit when they were added.
    if (!IsCDProject(project.Root())) return nullptr;
    return WorkingOn(project.File(), [&] {
        const ZREditor& root = project.Root();
        auto folder = std::make_unique<HeldTemporaryFolder>(root, "transcodes");
        const FileSpec own = root.GetTempDirectory();
        root.SetTempDirectory(folder->Spec());
        const auto restore = ScopeExit([&] { root.SetTempDirectory(own); });
        ZevavZR::ChooseCDPresetsForBuild(root);
        marked_films = TranscodeUtilities::TranscodeStreams(root, tickler);
        return folder;
    });
}

/// The project, once it is known that its titles play as it says: nothing is encoded or compiled before.
const Project& Playable(const Project& project) {
    project.RequirePlayableTitles();
    return project;
}

void AskForArchive(const ZREditor& project) {
    const Image::ImageScript script = project.GetImageScript();
    script.GetImageSource().GetImageFolders().GetProjectSlot().SetIncludeZR(Image::zr_inclusions::Project);
    script.GetImageOptions().SetApplicationName("deduva");
}

}  // namespace

ProjectToBuild::ProjectToBuild(const FileSpec& file, bool archive, const Tickler& tickler)
    : project_(file, Project::IfMissing::Fail, std::nullopt, Project::Changes::Dropped),
      transcodes_(EncodeWhatTheDiscCannotCarry(Playable(project_), tickler, marked_films_)),
      menus_(CompileMenusForItself(project_, tickler, MenusAgain::NotCurrent)) {
    if (archive) AskForArchive(project_.Root());
}

}  // namespace authoring
