#include "macros/vcd/default_content.h"

#include "core/errors/qk_x.h"
#include "menus/model/collected_buttons.h"
#include "menus/model/menu_core_macros.h"
#include "menus/model/menu_editor.h"
#include "project/pgc/pgc_content.h"
#include "project/pgc/pgc_editor.h"
#include "project/root/zr_editor.h"

namespace VCDMacroUtils {
namespace {

bool HasMenuWithButtons(const ZREditor& project) {
    for (std::uint32_t i = 0; i < project.GetPGCCount(); ++i) {
        const PGCEditor pgc = project.GetPGC(i);
        if (!pgc.IsMenuPGC()) continue;
        const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
        if (menu.IsValid() && MenuCore::CollectedButtons(menu.GetMenuItemArray()).Size() != 0) return true;
    }
    return false;
}

/// A title made earlier for want of a movie counts as one.
bool HasMovie(const ZREditor& project) {
    for (std::uint32_t i = 0; i < project.GetPGCCount(); ++i) {
        const PGCEditor pgc = project.GetPGC(i);
        if (!pgc.IsMoviePGC()) continue;
        if (pgc.GetIsDummyMovie() || (!NeedsDummyMovie(pgc) && !HasVideoSegments(pgc))) return true;
    }
    return false;
}

}  // namespace

bool MakeDefaultVCDMenu(const ZREditor& project) {
    if (project.GetProjectType() == eProjectType::DVD || HasMenuWithButtons(project)) return false;
    ThrowUnimplemented("making the default menu of a Video CD");
}

bool MakeDummyVCDMovie(const ZREditor& project) {
    if (project.GetProjectType() == eProjectType::DVD || HasMovie(project)) return false;
    ThrowUnimplemented("making the placeholder title of a Video CD");
}

}  // namespace VCDMacroUtils
