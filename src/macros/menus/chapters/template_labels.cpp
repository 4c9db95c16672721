/*
 * Gives the text of a template's menu page the look of the template's layers. An item is matched
 * to an imported layer by its label, the look is read from that layer's picture, and StyleText
 * writes it to the item's font. The heading may borrow its colour from a label, so StyleLabels
 * should run before AddHeading for it to get the styled colour.
 */
#include "macros/menus/chapters/template_labels.h"

#include "core/util/string_utils.h"
#include "macros/menus/chapters/label_fitting.h"
#include "macros/menus/chapters/template_placing.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/templates/labels.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "schema/menu_core/defaults_effects.h"

namespace Deduva {
namespace {

using MenuTemplate::Keyword;

// A layer that shows the whole of its picture.
constexpr PiDRect kWholePicture{0.0, 0.0, 1.0, 1.0};
// A heading whose layer shows no size of its own.
constexpr std::uint32_t kHeadingPoints = 24;

constexpr std::uint32_t kBold = 0x1;
constexpr std::uint32_t kCentred = 1;

/// What the template's layer of the item's label says of its text.
LabelLook LookOfLayer(const MenuCore::MenuEditor& menu, const ImportedStreams& layers,
                      const MenuCore::MenuItemEditor& item) {
    const ZREditor project = MenuCoreMacros::GetPGCForMenu(menu).GetZREditor();
    // Descriptions and streams run in parallel: the index of the matching name also picks the
    // picture to read. The first match wins, whatever its case.
    for (std::size_t index = 0; index < layers.descriptions.size(); ++index) {
        if (StringUtils::EqualNoCase(layers.descriptions[index].GetStreamInfo().GetName(), item.GetLabel()))
            return ReadLabelLook(project, layers.streams[index], TemplateLines(menu, layers));
    }
    return {};
}

/// Bold and centred, in the colour and size that its layer shows, else in `points` and the font's colour.
void StyleText(const MenuCore::MenuItemEditor& item, const LabelLook& look, std::uint32_t points) {
    const MenuCore::FontEditor font = item.GetTextLayer().GetFont();
    font.SetSize(static_cast<std::uint32_t>(look.points.value_or(points)));
    // Without a colour in the look the font keeps the one it has, which AddHeading relies on for
    // its borrowed colour.
    if (look.color) font.GetColor().SetRGBProperties(*look.color);
    font.SetStyle(kBold);
    item.GetTextLayer().SetTextAlignment(kCentred);
}

}  // namespace

void StyleLabels(const MenuCore::MenuEditor& menu, const ImportedStreams& layers) {
    for (const MenuCore::MenuItemEditor& item : menu.GetMenuItemArray())
        if (IsLabel(item)) StyleText(item, LookOfLayer(menu, layers, item), kLabelPoints);
}

void AddHeading(const MenuCore::MenuEditor& menu, const ImportedStreams& layers, const std::u16string& text) {
    for (const MenuCore::MenuItemEditor& item : menu.GetMenuItemArray()) {
        const MenuTemplate::ParsedLabel label = MenuTemplate::ParseLabel(item.GetLabel());
        // Only an enabled text item of title number 0 is a heading, as in "title 0 t"; "title 1 t"
        // is passed over. The loop does not stop at the first, so each such item gets the text.
        if (item.GetDisabled() || label.keyword != Keyword::Title || label.number != 0 ||
            !label.flags.IsText())
            continue;
        const MenuCore::TextLayerEditor layer = item.GetTextLayer();
        // The font comes first, as the colour, size and style set below are changes to it.
        layer.SetFont(menu.GetDefaults().GetFont());
        // Takes the colour of the first label on the page; a page without labels leaves the
        // default font's colour.
        for (const MenuCore::MenuItemEditor& other : menu.GetMenuItemArray()) {
            if (!IsLabel(other)) continue;
            layer.GetFont().GetColor().SetRGBProperties(other.GetTextFontColor().GetRGBProperties());
            break;
        }
        // Must follow the borrowed colour, so that a colour shown by the heading's own layer
        // replaces it. A layer that shows no size gives 24 points.
        StyleText(item, LookOfLayer(menu, layers, item), kHeadingPoints);
        layer.SetText(text);
        layer.GetSubRect().SetRect(kWholePicture);
        layer.SetOn(true);
    }
}

}  // namespace Deduva
