/*
 * Changes the contrast of a project's menus and recompiles them through the authoring library, and
 * lists their pages. Both functions open the file anew and pick pages by the same test.
 */
#include "e2e/menu_contrast.h"

#include "authoring/compile_menus.h"
#include "authoring/menu_drawing.h"
#include "authoring/project.h"
#include "core/util/tickler.h"
#include "model/menus/model/color_info_editor.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "model/streams/highlight/hli_color_editor.h"

namespace test {

void CompileMenusAtContrast(const std::string& project_file, std::uint8_t contrast) {
    authoring::Project project(FileSpec(project_file), authoring::Project::IfMissing::Fail);
    for (const PGCEditor& pgc : project.Root().GetPGCArray()) {
        const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
        // A contrast of 15 gives 0, 15, 15, 15, so only the background stays clear.
        if (pgc.IsMenuPGC() && menu.IsValid())
            menu.GetColorInfo().GetSPUContrast().SetColors(
                {.back = 0, .pat = contrast, .e1 = contrast, .e2 = contrast});
    }
    // Named, so that it lasts through the compile and the save; a temporary would be gone before
    // either.
    const authoring::MenuDrawing drawing;
    authoring::CompileMenus(project.Root(), Tickler());
    project.Save();
}

std::vector<std::string> MenuPageNames(const std::string& project_file) {
    const authoring::Project project(FileSpec(project_file), authoring::Project::IfMissing::Fail);
    std::vector<std::string> names;
    // A project with no valid menu gives an empty list, not a failure.
    for (const PGCEditor& pgc : project.Root().GetPGCArray())
        if (pgc.IsMenuPGC() && MenuCoreMacros::GetMenuForPGC(pgc).IsValid()) names.push_back(pgc.Name());
    return names;
}

}  // namespace test
