#pragma once

#include <memory>
#include <string>
#include <vector>

#include "authoring/menu_drafts.h"
#include "authoring/menu_drawing.h"
#include "authoring/project.h"
#include "authoring/temporary_working_folder.h"
#include "core/util/tickler.h"

namespace authoring {

/// A project opened to be built, which changes no project. A Video CD's or Super Video CD's films that its
/// disc cannot carry as they are, found by a failed build or by the check of their multiplex, are encoded
/// again for this build alone, in a folder that lives as long as this. The menus that the project has not
/// drawn yet for itself, or that have changed since it drew them, are compiled below a draft that lives as
/// long as this; the others stay as they are, and a menu drawn before the project kept what its menus were
/// drawn from is taken as it is. With `archive` the disc gets an editable copy of the project, which can be
/// built again.
class ProjectToBuild {
public:
    ProjectToBuild(const FileSpec& file, bool archive, const Tickler& tickler);

    const ZREditor& Root() const { return project_.Root(); }
    /// The films, by their paths, that this build encodes again because a failed build found them too fast
    /// for the disc, whichever project that build was of.
    const std::vector<std::string>& MarkedFilms() const { return marked_films_; }

private:
    Project project_;
    std::vector<std::string> marked_films_;
    std::unique_ptr<HeldTemporaryFolder> transcodes_;
    /// A build of VHS-style navigation compiles menus of its own, so the drawing lasts as long as the build.
    MenuDrawing drawing_;
    std::unique_ptr<MenuDrafts> menus_;
};

}  // namespace authoring
