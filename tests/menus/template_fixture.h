#pragma once

#include <string>

#include "menus/menu_fixture.h"
#include "menus/templates/template_editing.h"
#include "project/pgc/pgc_editor.h"

/// A template menu built in code from labelled items, and a program chain that plays it.
class TemplateFixture : public MenuFixture {
protected:
    /// Bounds in fractions of the frame. A link item (flag J) leads nowhere yet.
    Item AddItem(const std::string& label, const PiDRect& bounds) const {
        const Item item = items_.Append();
        item.SetLabel(label);
        item.SetNormalisedBounds(bounds);
        const MenuTemplate::ParsedLabel parsed = MenuTemplate::ParseLabel(label);
        if (parsed.flags.IsText()) {
            item.GetTextLayer().SetOn(true);
            item.GetTextLayer().GetFont().SetFace("DejaVu Sans");
            item.GetTextLayer().GetFont().SetSize(20);
        }
        if (parsed.flags.IsLink()) item.GetHLILayer().GetHLICommandArray();
        return item;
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
