/*
 * Applies select-all or deselect-all to the kind of object that the project's selection focus
 * names. The focus is kept in the project itself, and SelectDeselectAll reads it to choose its
 * target. For menus and movies the target is the program chains themselves; for the other kinds it
 * is what lies inside a chain that is already selected, so without such a chain the command
 * changes nothing and reports nothing.
 */
#include "macros/menus/chapters/selection_focus.h"

#include "core/errors/authoring_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "feedback/alert.h"
#include "macros/pgc/selection.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"

namespace Deduva {
namespace {

// The first selected menu in array order wins; with none selected the result is a default editor,
// which the caller must test with IsValid.
PGCEditor FindSelectedMenuPGC(const PGCArray& pgcs) {
    for (auto it = pgcs.MenuBegin(); it != pgcs.MenuEnd(); ++it)
        if ((*it).GetSelected()) return *it;
    return {};
}

void DeselectAllOf(const ZREditor& project, bool menus) {
    const PGCArray pgcs = project.GetPGCArray();
    for (const PGCEditor& pgc : pgcs)
        if (menus ? pgc.IsMenuPGC() : pgc.IsMoviePGC()) pgc.SetSelected(false);
}

// The background, item 0, is never selected with the others.
void SelectMenuItems(const MenuCore::MenuEditor& menu, bool select) {
    const MenuCore::MenuItemArray items = menu.GetMenuItemArray();
    for (std::uint32_t i = 1; i < items.Size(); ++i) {
        const MenuCore::MenuItemEditor item = items.Get(i);
        // An invisible item still counts if it has HLI. The same test guards deselecting, so a
        // disabled item keeps the state it had.
        if (!item.GetDisabled() && (item.IsVisible() || item.HasHLI())) item.SetSelected(select);
    }
}

}  // namespace

eSelectionFocus GetSelectionFocus(const ZREditor& project) { return project.GetSelectionFocus(); }

void SetSelectionFocus(const ZREditor& project, eSelectionFocus focus) { project.SetSelectionFocus(focus); }

void SelectDeselectAll(const ZREditor& project, bool select) {
    const PGCArray pgcs = project.GetPGCArray();
    switch (project.GetSelectionFocus()) {
        case eSelectionFocus::None:
            // No return follows: the throw is what keeps control from falling into the menus case.
            QK_X::Throw(msg::kSelectionFocusNotSet, "SelectDeselectAll - selection focus not set");
        case eSelectionFocus::Menus:
        case eSelectionFocus::Movies:
            // Selecting every program chain at once is refused.
            if (select)
                DidedSimpleAlert().Beep();
            else
                DeselectAllOf(project, project.GetSelectionFocus() == eSelectionFocus::Menus);
            return;
        case eSelectionFocus::MenuItems:
            if (const PGCEditor pgc = FindSelectedMenuPGC(pgcs); pgc.IsValid()) {
                const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
                if (menu.IsValid()) SelectMenuItems(menu, select);
            }
            return;
        case eSelectionFocus::Tracks:
            if (const PGCEditor movie = FindSelectedMoviePGC(pgcs); movie.IsValid())
                movie.SelectAllTracks(select);
            return;
        // Needs two selections, a movie and a track in it; if either is missing, no segment
        // changes.
        case eSelectionFocus::Segments:
            if (const PGCEditor movie = FindSelectedMoviePGC(pgcs); movie.IsValid())
                if (const TrackEditor track = GetSelectedTrack(movie); track.IsValid())
                    track.SelectAllSegments(select);
            return;
        case eSelectionFocus::EntryPoints:
            if (const PGCEditor movie = FindSelectedMoviePGC(pgcs); movie.IsValid())
                movie.SelectAllEntryPoints(select);
            return;
    }
    // Each case above returns or throws, so only a focus without a case arrives here.
    QK_X::Throw(msg::kUnimplemented, "SetSelected - operation not implemented yet");
}

// Never beeps, but still throws when no focus is set.
void DeselectAll(const ZREditor& project) { SelectDeselectAll(project, false); }

}  // namespace Deduva
