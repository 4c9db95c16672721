/*
 * Makes menus without video or buttons, to which callers then add commands. One helper creates the
 * program chain and moves it to its place, and the makers differ in the menu, the title set and
 * whether a key enters it. The root menu of a title set is looked for first, and made only where
 * none is found.
 */
#include "dvd/navigation/generation/menu_pgc_makers.h"

#include "dvd/navigation/commands/command_makers.h"
#include "macros/pgc/move_pgc.h"
#include "macros/pgc/new_pgc.h"
#include "model/project/dvdstructures/language_units.h"
#include "model/project/dvdstructures/search_pointers.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"

namespace {

using Deduva::Entry;
using Deduva::kEnglish;

PGCEditor MakeMenuPGC(const ZREditor& root, const std::string& vts_name, MenuIDs menu, Entry entry) {
    // The title menu is the only one here that belongs to the video manager; any other value leads
    // to the menus of the title set named.
    const PlayerDomain domain =
        menu == MenuIDs::Title ? PlayerDomain::VideoManagerMenu : PlayerDomain::TitleSetMenu;
    const PGCEditor pgc = Deduva::MakeNewPGC(root);
    Deduva::MovePGCTo(root, pgc, {.domain = domain, .vts_name = vts_name, .menu = menu, .language = kEnglish},
                      entry);
    return pgc;
}

}  // namespace

PGCEditor MakeVMGMMenuPGC(const ZREditor& root) { return MakeMenuPGC(root, {}, MenuIDs::Title, Entry::No); }

// Not an entry, so the root key keeps the menu that it has, and this one is reached by links from
// other commands.
PGCEditor MakeVTSMMenuPGC(const ZREditor& root, const std::string& vts_name) {
    return MakeMenuPGC(root, vts_name, MenuIDs::Root, Entry::No);
}

PGCEditor MakeLastVTSMMenuPGC(const ZREditor& root, const std::string& vts_name) {
    const PGCEditor pgc = MakeVTSMMenuPGC(root, vts_name);
    const SRPArray listed = root.GetVTS(vts_name).GetLUArray().FindLU(kEnglish, false).GetSRPArray();
    // Moving to the size of the list puts it at the end, wherever it was listed at first.
    listed.Move(listed.IndexOfPGC(pgc.Name()), listed.Size());
    return pgc;
}

PGCEditor MakeEntryMenuPGC(const ZREditor& root, const std::string& vts_name, MenuIDs menu) {
    return MakeMenuPGC(root, vts_name, menu, Entry::Yes);
}

PGCEditor FindOrMakeVTSMRootMenu(const ZREditor& root, const std::string& vts_name) {
    const VTSEditor title_set = root.GetVTS(vts_name);
    // A title set without menus has no first unit to ask for its language.
    if (title_set.GetMenuLUCount() > 0) {
        for (const LanguageCode language : {title_set.GetMenuLU(0).GetLanguage(), kEnglish}) {
            // Without falling back, an empty name means that this language has no root menu of its
            // own, and the next is tried. Where the first language is English, the second look
            // merely repeats the first.
            const std::string name = title_set.GetMenuEntryPGCName(language, MenuIDs::Root,
                                                                   root.GetPGCArray(), /*fall_back=*/false);
            if (!name.empty()) return root.GetPGC(name);
        }
    }
    // The root key reaches it too, with no case to take: it then goes back to the title, as it would on a
    // title set without this menu.
    const PGCEditor made = MakeEntryMenuPGC(root, vts_name, MenuIDs::Root);
    // The resolver later inserts its detour before this command, so a jump that carries a key is
    // dispatched before the resume can run.
    SetResumeCommand(made.GetPreCommandArray().Append());
    return made;
}
