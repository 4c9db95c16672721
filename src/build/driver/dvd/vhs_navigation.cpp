/*
 * Returns without a change unless the setting is on, the project has both a movie and a menu, and
 * the Title key leads to a menu with buttons; a project that passes all of these gets an
 * exception.
 */
#include "build/driver/dvd/vhs_navigation.h"

#include "core/errors/qk_x.h"
#include "menus/model/menu_core_macros.h"
#include "menus/model/menu_editor.h"
#include "project/navigation/jump_commands.h"
#include "project/navigation/remote_command_editor.h"
#include "project/pgc/pgc_array.h"
#include "project/root/zr_editor.h"
#include "project/settings/zr_overview_editor.h"

void AddVHSNavigationMenus(const ZREditor& project) {
    if (!project.GetZROverview().GetVHSNavigation()) return;
    const PGCArray pgcs = project.GetPGCArray();
    if (pgcs.MovieCount() == 0 || pgcs.MenuCount() == 0) return;

    // The title menu is the one that the Title key's first jump reaches, whatever its place among
    // the PGCs.
    const CommandArray title_key = project.GetRemoteCommands().GetCommandArray(MenuIDs::Title);
    const PGCEditor title_menu = FindDestinationPGC(project, GetFirstJumpDestination(title_key));
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(title_menu);
    if (!menu.IsValid() || menu.CollectButtons().Empty()) return;
    ThrowUnimplemented("adding the menus of VHS navigation");
}
