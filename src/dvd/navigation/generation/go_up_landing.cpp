/*
 * Replaces go-up links between menus of one domain and title set by a detour through a new program
 * chain. That chain holds one Jump Anywhere, which names the menu above and its button that leads
 * back. It is listed in the language units that list the menu below, as the link counts within a
 * unit. The jumps stay Jump Anywheres here, so this has to run before the resolver does.
 */
#include "dvd/navigation/generation/go_up_landing.h"

#include <vector>

#include "dvd/navigation/commands/command_makers.h"
#include "macros/menus/arrival_buttons.h"
#include "macros/pgc/move_pgc.h"
#include "macros/pgc/new_pgc.h"
#include "model/project/dvdstructures/language_units.h"
#include "model/project/dvdstructures/search_pointers.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"

namespace {

// Asks for the title set only outside the manager's domain, as a menu of the video manager belongs
// to none.
LUArray MenusOf(const ZREditor& root, const PGCEditor& pgc) {
    return pgc.GetPlayerDomain() == PlayerDomain::VideoManagerMenu
               ? root.GetVMG().GetLUArray()
               : root.GetVTS(pgc.GetVTSRef()).GetLUArray();
}

// The languages whose units list the menu, for a go-up link counts within its unit.
std::vector<LanguageCode> LanguagesOf(const ZREditor& root, const PGCEditor& pgc) {
    std::vector<LanguageCode> languages;
    for (const LUEditor& unit : MenusOf(root, pgc)) {
        const SRPArray menus = unit.GetSRPArray();
        // An index that is not below the size means that the unit does not list the menu.
        if (menus.IndexOfPGC(pgc.Name()) < menus.Size()) languages.push_back(unit.GetLanguage());
    }
    return languages;
}

}  // namespace

void LandGoUpsOnTheirButtons(const ZREditor& root) {
    // Gathered before the loop below adds program chains to the project, so none of the new ones
    // is visited and given a detour of its own.
    std::vector<PGCEditor> menus;
    for (const PGCEditor& pgc : root.GetPGCArray().Where(PGCEditor::IsMenu())) menus.push_back(pgc);
    for (const PGCEditor& menu : menus) {
        const std::string up = menu.GetGoUpPGCRef();
        if (up.empty()) continue;
        const PGCEditor target = root.GetPGC(up);
        // A link counts within its domain: one to another domain leads nowhere, and stays so.
        if (!target.IsValid() || !target.IsMenuPGC() || target.GetPlayerDomain() != menu.GetPlayerDomain() ||
            target.GetVTSRef() != menu.GetVTSRef())
            continue;
        const std::uint32_t button = Deduva::FindButtonBackTo(target, menu);
        const std::vector<LanguageCode> languages = LanguagesOf(root, menu);
        // Button 0 means that the menu above has none that leads back. Both checks come before a
        // program chain is made, so a menu that keeps its plain link leaves no unused one behind.
        if (button == 0 || languages.empty()) continue;

        const PGCEditor step = Deduva::MakeNewPGC(root);
        const bool in_manager = menu.GetPlayerDomain() == PlayerDomain::VideoManagerMenu;
        for (const LanguageCode language : languages) {
            // The same program chain is listed once for each language. Taking it out of its old
            // place on each move would leave it in the last unit only.
            Deduva::MovePGCTo(root, step,
                              {.domain = menu.GetPlayerDomain(),
                               .vts_name = menu.GetVTSRef(),
                               .menu = in_manager ? MenuIDs::Title : MenuIDs::Root,
                               .language = language},
                              Deduva::Entry::No, /*remove_from_old=*/false);
            // Last in its unit, so that the menus keep the numbers that they had.
            const SRPArray listed = MenusOf(root, menu).FindLU(language, false).GetSRPArray();
            listed.Move(listed.IndexOfPGC(step.Name()), listed.Size());
        }
        const CommandEditor jump = step.GetPreCommandArray().Append();
        SetJumpAnywhereCommand(jump, target.Name(), {});
        jump.GetComponents().SetHL_BTNN(button);
        // Only this menu's own link changes. With A below B and B below C, A's detour still names
        // B itself, whether B's link has been replaced yet or not.
        menu.SetGoUpPGCRef(step.Name());
    }
}
