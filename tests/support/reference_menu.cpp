/*
 * Builds one fixed menu in a project and returns editors for its parts. The editors act as
 * handles: their setters are const and write to the project, so the small helpers append an item,
 * fill it in and hand it back. MakeReferenceMenu makes the title before the buttons, because they
 * jump to it by name, and ties the menu's program chain to the entry before it adds the items and
 * the colours.
 */
#include "support/reference_menu.h"

#include "model/menus/model/color_info_editor.h"
#include "model/menus/values/shadow_editor.h"
#include "model/menus/values/sub_rect_editor.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/project/tracks/segment_editor.h"
#include "model/project/tracks/track_editor.h"
#include "model/streams/highlight/hli_color_editor.h"
#include "schema/menu_core/defaults_effects.h"

namespace test {
namespace {

using Item = MenuCore::MenuItemEditor;

PiDRect Fractions(double x, double y, double width, double height) {
    return {PiFPoint{x, y}, PiFSize(width, height)};
}

Item AddItem(const MenuCore::MenuEditor& menu, const std::string& label, const PiDRect& bounds) {
    const Item item = menu.GetMenuItemArray().Append();
    item.SetLabel(label);
    item.SetNormalisedBounds(bounds);
    return item;
}

void ShowPicture(const Item& item, const StreamReference& picture) {
    item.GetImageLayer().SetOn(true);
    item.GetImageLayer().GetSubRect().SetRect(BasisRect::kUnityDoubleRect);
    item.GetImageLayer().GetStreamRef().SetSFRef(picture.sf_name);
    item.GetImageLayer().GetStreamRef().SetStreamID(picture.stream_id);
}

Item AddText(const MenuCore::MenuEditor& menu, const std::string& label, double x, std::u16string text,
             std::uint32_t alignment) {
    // The texts share one row and one size: on a frame of 720 by 480 the one at x = 1/16 starts at
    // 45, 90 and measures 180 by 60.
    const Item item = AddItem(menu, label, Fractions(x, 3.0 / 16, 1.0 / 4, 1.0 / 8));
    const MenuCore::TextLayerEditor layer = item.GetTextLayer();
    layer.SetOn(true);
    layer.GetSubRect().SetRect(BasisRect::kUnityDoubleRect);
    layer.SetText(text);
    layer.SetTextAlignment(alignment);
    layer.GetFont().SetFace(kReferenceFace);
    layer.GetFont().SetSize(24);
    layer.GetFont().SetStyle(0);
    layer.GetFont().GetColor().SetRGBProperties({255, 255, 255});
    return item;
}

Item AddButton(const MenuCore::MenuEditor& menu, const std::string& label, double x, std::uint32_t number,
               const PGCEditor& title) {
    // On a frame of 720 by 480 the button at x = 1/8 starts at 90, 420 and measures 135 by 30;
    // steps of 1/4 leave 1/16 of the width between buttons.
    const Item item = AddItem(menu, label, Fractions(x, 7.0 / 8, 3.0 / 16, 1.0 / 16));
    SetJumpAnywhere(item.GetHLILayer().GetHLICommandArray().Append(), {title.Name(), {}});
    item.GetHLILayer().SetButtonNumber(number);
    const MenuCore::SubpictureLayerEditor shape = item.GetSubpictureLayer();
    shape.SetOn(true);
    shape.SetSource(MenuCore::eSubpictureSource::Fill);
    shape.GetSubRect().SetRect(BasisRect::kUnityDoubleRect);
    return item;
}

// Palette entries 1, 4 and 7 give the pattern of a normal, selected and activated button: red, green and
// blue as luma and chroma.
void SetHighlightColors(const PGCEditor& pgc, const MenuCore::MenuEditor& menu) {
    pgc.SetUseGlobalPalette(false);
    // The three values are luma, Cr and Cb, in that order: red has its 240 in the second place and
    // blue in the third, so the last two must not be swapped.
    pgc.SetPaletteEntry(1, {81, 240, 90});
    pgc.SetPaletteEntry(4, {145, 34, 54});
    pgc.SetPaletteEntry(7, {41, 110, 240});
    const MenuCore::ColorInfoEditor colors = menu.GetColorInfo();
    // Subpicture contrast on a DVD runs from 0, clear, to 15, opaque: the normal pattern hides the
    // picture, the selected one covers about half of it, 8/15, and the activated one about a
    // quarter, 4/15.
    colors.GetSPUContrast().SetPat(15);
    colors.GetHLIButtonColor1().GetSelectionContrast<Stream::HLIColorEditor>().SetPat(8);
    colors.GetHLIButtonColor1().GetActionContrast<Stream::HLIColorEditor>().SetPat(4);
}

}  // namespace

ReferenceMenu MakeReferenceMenu(const ZREditor& root, const SFEditor& entry,
                                const ReferencePictures& pictures, double blur) {
    // This changes the defaults of the whole project, not only of this menu; the blur is the one
    // part that the caller chooses.
    const MenuCore::ShadowEditor shadow =
        root.GetZROverview().GetDefaults().GetShadow<MenuCore::ShadowEditor>();
    shadow.GetColor().SetRGBProperties({0, 0, 0});
    shadow.SetOpacity(1);
    shadow.SetBlur(blur);
    shadow.SetDistance(0);

    ReferenceMenu reference;
    reference.title = root.GetPGCArray().Append("Title 1");
    reference.pgc = root.GetPGCArray().Append(kReferenceMenuName);
    reference.pgc.SetPlayerDomain(PlayerDomain::TitleSetMenu);
    // The chain reaches the menu through a highlight track, whose one segment names the
    // session-file entry.
    reference.pgc.AddTrack(ETrackType::Highlight).AddSegment().GetSegmentStreamRef().SetSFRef(entry.Name());

    entry.SetSFType(SFType::Menu);
    reference.menu = entry.GetMenuEditor();
    // Setup runs only for a menu without items; in one that has some, they stay and the new items
    // are appended after them.
    if (reference.menu.GetMenuItemCount() == 0) reference.menu.Setup();
    reference.background = reference.menu.GetBackground();
    reference.background.SetNormalisedBounds(Fractions(0, 0, 1, 1));
    ShowPicture(reference.background, pictures.background);

    reference.img1 = AddItem(reference.menu, "img1", Fractions(1.0 / 16, 1.0 / 32, 1.0 / 8, 1.0 / 16));
    ShowPicture(reference.img1, pictures.green);
    reference.img2 = AddItem(reference.menu, "img2", Fractions(11.0 / 16, 1.0 / 32, 1.0 / 4, 1.0 / 16));
    ShowPicture(reference.img2, pictures.half_green);
    reference.t1 = AddText(reference.menu, "t1", 1.0 / 16, u"Play", 0);
    reference.t2 = AddText(reference.menu, "t2", 6.0 / 16, u"Chapters", 1);
    reference.t3 = AddText(reference.menu, "t3", 11.0 / 16, u"Extras", 2);
    reference.b1 = AddButton(reference.menu, "b1", 1.0 / 8, 1, reference.title);
    reference.b2 = AddButton(reference.menu, "b2", 3.0 / 8, 2, reference.title);
    reference.b3 = AddButton(reference.menu, "b3", 5.0 / 8, 3, reference.title);
    SetHighlightColors(reference.pgc, reference.menu);
    return reference;
}

}  // namespace test
