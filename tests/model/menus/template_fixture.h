#pragma once

#include <string>

#include "model/menus/menu_fixture.h"
#include "model/menus/templates/template_editing.h"
#include "model/project/pgc/pgc_editor.h"

/// Appends an item of a template: a text item (flag T) shows DejaVu text of `points`, and a link item (flag
/// J) has a command that leads nowhere yet. Bounds are in fractions of the frame.
inline MenuCore::MenuItemEditor AddTemplateItem(const MenuCore::MenuItemArray& items,
                                                const std::string& label, const PiDRect& bounds,
                                                std::uint32_t points = 20) {
    const MenuCore::MenuItemEditor item = items.Append();
    item.SetLabel(label);
    item.SetNormalisedBounds(bounds);
    const MenuTemplate::ParsedLabel parsed = MenuTemplate::ParseLabel(label);
    if (parsed.flags.IsText()) {
        item.GetTextLayer().SetOn(true);
        item.GetTextLayer().GetFont().SetFace("DejaVu Sans");
        item.GetTextLayer().GetFont().SetSize(points);
    }
    if (parsed.flags.IsLink()) item.GetHLILayer().GetHLICommandArray().Append();
    return item;
}

/// A template menu built in code from labelled items, and a program chain that plays it.
class TemplateFixture : public MenuFixture {
protected:
    Item AddItem(const std::string& label, const PiDRect& bounds) const {
        return AddTemplateItem(items_, label, bounds);
    }

    PGCEditor AddMenuPGC(const SFEditor& played) const {
        const PGCEditor pgc = root_.AddNewPGC();
        pgc.SetPlayerDomain(PlayerDomain::TitleSetMenu);
        pgc.AddTrack(ETrackType::Highlight).AddSegment().GetSegmentStreamRef().SetSFRef(played.Name());
        return pgc;
    }

    /// Forgets the map, as synthesis does after it changes labels.
    void ResetMap() const { menu_.SetClientCache(nullptr); }
};
