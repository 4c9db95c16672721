#pragma once

#include <memory>

#include "authoring/menu_drafts.h"
#include "core/util/tickler.h"
#include "macros/menus/compiler/menu_sources.h"

class ZREditor;

namespace authoring {

class Project;

/// Compiles the menus that are not current: those not drawn yet (their still, subpicture or highlight has no
/// media, as in a menu that opening an older project made), and those changed since they were compiled
/// (their items, artwork or background, or the titles and chapters that their buttons show). Those that move
/// first, then the others. The rest keep what they were compiled into. A menu compiled before the project
/// kept what it was compiled from counts as `unrecorded` says.
void CompileMenus(const ZREditor& project, const Tickler& tickler,
                  Deduva::UnrecordedMenus unrecorded = Deduva::UnrecordedMenus::Stale);
/// Whether `CompileMenus` has a menu to compile.
bool HasChangedMenus(const ZREditor& project, Deduva::UnrecordedMenus unrecorded);

/// Which menus a command that changes no project compiles again for itself.
enum class MenusAgain {
    NotCurrent,   ///< every menu that is not current, a menu compiled before digests were kept taken as it is
    WrittenOver,  ///< only those whose files another project in the folder has written since
};

/// For a command that changes no project, as a build, a play or a render: compiles the menus of `which`
/// below a draft that lives as long as the answer, or answers null where there are none. A failure names the
/// project. The menus that the command shows are then the project's own, whatever another project that
/// shares its folder, and so the names of its menus' files, has written there.
std::unique_ptr<MenuDrafts> CompileMenusForItself(const Project& project, const Tickler& tickler,
                                                  MenusAgain which);

}  // namespace authoring
