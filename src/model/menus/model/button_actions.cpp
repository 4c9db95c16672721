/*
 * Refreshes the button actions of highlight segments from the menus that they play.
 * UpdateAllMenuButtonActions walks the program chains, finds the menu behind a segment through the
 * name in its stream reference, and passes it to the appending overloads, which work on the
 * collected buttons.
 */
#include "model/menus/model/button_actions.h"

#include "model/menus/model/menu_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_set.h"
#include "schema/deduva/button_action.h"

namespace Deduva {
namespace {

MenuCore::MenuEditor FindPlayedMenu(const SFSet& entries, const SegmentEditor& segment) {
    const std::string name = segment.GetSegmentStreamRef().GetSFRef();
    // Has is asked before the lookup, so a name without an entry gives an invalid menu and the
    // caller skips the segment.
    if (!entries.Has(name) || !entries[name].GetIsMenu()) return {};
    return entries[name].GetMenuEditor();
}

}  // namespace

void UpdateMenuButtonActions(const MenuCore::MenuEditor& menu, const ButtonActionArray& actions) {
    UpdateMenuButtonActions(menu.CollectButtons(), actions);
}

void UpdateMenuButtonActions(const MenuCore::CollectedButtons& buttons, const ButtonActionArray& actions) {
    for (const MenuCore::MenuItemEditor& button : buttons) {
        const CommandArray commands = actions.Append(button.Name()).GetCommandArray();
        commands.CopyContents(button.GetHLILayer().GetHLICommandArray().Node());
    }
}

void UpdateAllMenuButtonActions(const ZREditor& root) {
    for (const PGCEditor& pgc : root.GetPGCArray()) {
        const TrackEditor highlights = pgc.GetFirstHLITrack();
        if (!highlights.IsValid()) continue;

        for (const SegmentEditor& segment : highlights.GetSegmentArray()) {
            const MenuCore::MenuEditor menu = FindPlayedMenu(root.GetSFSet(), segment);
            if (!menu.IsValid()) continue;
            // The call below only appends, so without this a second run would list the buttons
            // twice.
            segment.GetButtonActions().Clear();
            UpdateMenuButtonActions(menu, segment.GetButtonActions());
        }
    }
}

}  // namespace Deduva
