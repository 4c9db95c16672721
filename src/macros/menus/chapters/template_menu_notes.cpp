/*
 * Turns what is known of the finished template menus into sentences for the user, one string per
 * note. The functions that describe keep no state between calls: each works from its arguments,
 * and answers an empty list or no value when there is nothing to tell. The layer and colour notes
 * go through lists gathered elsewhere, while the notes on slots and on pages without a cursor
 * measure the menus themselves, so the menus must already be laid out. For the slots the layout's
 * own fitting functions are run again, and their result is put into words by the helpers for rows,
 * sizes and obstacles. For the cursor each button is asked why it is unlit, and the answers are
 * gathered per page.
 */
#include "macros/menus/chapters/template_menu_notes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

#include "core/util/string_printf.h"
#include "core/util/string_utils.h"
#include "macros/menus/chapters/chapter_pages.h"
#include "macros/menus/chapters/page_chain.h"
#include "macros/menus/chapters/template_layer_notes.h"
#include "model/menus/model/collected_buttons.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/templates/labels.h"
#include "model/menus/templates/template_map.h"
#include "model/menus/values/frame_mapper.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "model/streams/session/stream_info_editor.h"

namespace Deduva {
namespace {

using MenuTemplate::Keyword;

// The page buttons, which take their highlight from the overlay where the template has one.
constexpr Keyword kPageLinkKeywords[] = {Keyword::Next, Keyword::Previous, Keyword::GoUp, Keyword::Root};

// Each channel takes two digits, padded with a zero, so that red 250, green 5 and blue 16 give
// #FA0510.
std::string Hex(PixelColor color) {
    return StringPrintf("#%02X%02X%02X", color.red, color.green, color.blue);
}

/// The page buttons of a menu, in its order, by their labels: those that take their highlight from the
/// overlay where the template has one.
std::vector<MenuCore::MenuItemEditor> PageLinks(const MenuCore::MenuEditor& menu, bool enabled_only) {
    // Disabled buttons are kept unless `enabled_only` is set. DescribeWhiteShapes passes false, so
    // it names them too.
    std::vector<MenuCore::MenuItemEditor> links;
    for (const MenuCore::MenuItemEditor& item : menu.GetMenuItemArray()) {
        const MenuTemplate::ParsedLabel label = MenuTemplate::ParseLabel(item.GetLabel());
        // A page button whose own subpicture layer is on is passed over, as its highlight comes
        // from that layer and not from the overlay. ShapePageLinks turns such a layer on for page
        // buttons with a picture when the background has no subpicture layer.
        if (label.flags.IsLink() &&
            std::ranges::find(kPageLinkKeywords, label.keyword) != std::end(kPageLinkKeywords) &&
            !item.IsSubpictureLayerOn() && !(enabled_only && item.GetDisabled()))
            links.push_back(item);
    }
    return links;
}

/// "a", "a and b", "a, b and c", each quoted.
std::string ListOfLabels(const std::vector<MenuCore::MenuItemEditor>& items) {
    std::vector<std::string> labels;
    for (const MenuCore::MenuItemEditor& item : items) labels.push_back("\"" + item.GetLabel() + "\"");
    return StringUtils::ListOf(labels);
}

/// Why a button shows no highlight, or nothing where it shows one: one that its highlight fills does, one of
/// the template's shapes unless they merge with white or are too clear to show, and a page button without a
/// shape of its own where the overlay draws under it.
enum class Unlit { White, Empty, Overlay, Shapeless };

/// Where the overlay lies on the frame: in the part of the background's bounds that its layer takes.
PiDRect OverlayPlace(const MenuCore::MenuItemEditor& background) {
    // The layer's part is given in fractions of the background, so it is scaled by the
    // background's size and moved by its corner. With a background from x 0.1 of width 0.8 and a
    // part from x 0.25 of width 0.5, the overlay starts at 0.1 + 0.25 * 0.8 = 0.3 and is 0.4 wide.
    const PiDRect bounds = background.GetNormalisedBounds();
    const PiDRect part = background.GetSubpictureLayer().GetSubRect().GetRect();
    // Built from a corner and a size: the form of PiDRect with four numbers takes left, top, right
    // and bottom instead.
    return {PiFPoint{bounds.x + part.x * bounds.width, bounds.y + part.y * bounds.height},
            PiFSize{part.width * bounds.width, part.height * bounds.height}};
}

// Tells why `button` shows no highlight, or no value when it shows one. The cases go from the
// overlay, for a button whose own layer is off, to fills, which count as lit, and then to shapes
// taken from a stream, which are looked up among those noted as white or empty.
std::optional<Unlit> WhyUnlit(const MenuCore::MenuEditor& menu, const MenuCore::MenuItemEditor& button,
                              const ShapeColorNotes& shapes) {
    if (!button.IsSubpictureLayerOn()) {
        const MenuCore::MenuItemEditor background = menu.GetBackground();
        // The template having an overlay is not enough: the background must show it, and it must
        // draw something that lights within the button's bounds. Both rectangles are fractions of
        // the frame, so they can be compared directly.
        if (shapes.overlay && background.IsSubpictureLayerOn() &&
            shapes.overlay->LightsWithin(OverlayPlace(background), button.GetNormalisedBounds()))
            return std::nullopt;
        // Overlay means that there is an overlay but it does not light this button, which
        // DescribePagesWithoutCursor tells by name. Shapeless means that the template has no
        // overlay to take a highlight from.
        return shapes.overlay ? Unlit::Overlay : Unlit::Shapeless;
    }
    const MenuCore::SubpictureLayerEditor layer = button.GetSubpictureLayer();
    const MenuCore::eSubpictureSource source = layer.GetSource();
    if (source == MenuCore::eSubpictureSource::Fill || source == MenuCore::eSubpictureSource::FillAlias)
        return std::nullopt;
    // The look-up below needs a stream, so any source that is neither a fill nor a stream ends
    // here.
    if (source != MenuCore::eSubpictureSource::Stream) return Unlit::Shapeless;
    const StreamRefEditor stream = layer.GetStreamRef();
    // A stream is known by its session and its number together, so both must match: the number
    // alone could belong to a stream of another session.
    const auto found = std::ranges::find_if(shapes.white, [&](const WhiteShape& shape) {
        return shape.sf_ref == stream.GetSFRef() &&
               shape.stream_id == static_cast<std::uint32_t>(stream.GetStreamID());
    });
    // The list holds just the shapes that fail to show, so a shape that is missing from it counts
    // as lit.
    if (found == shapes.white.end()) return std::nullopt;
    return found->empty ? Unlit::Empty : Unlit::White;
}

/// The slots from `first` to `last`, as a sentence names them.
std::string NameSlots(std::uint32_t first, std::uint32_t last) {
    // `first` must not be past `last`. 12 and 12 give "slot 12", 11 and 12 give "slots 11 and 12",
    // and 9 and 12 give "slots 9 to 12".
    if (first == last) return "slot " + std::to_string(first);
    return "slots " + std::to_string(first) + (last == first + 1 ? " and " : " to ") + std::to_string(last);
}

/// What of the page takes room from the slots inside the title-safe area: its heading, its page buttons.
std::string NameObstacles(const MenuCore::MenuEditor& menu) {
    // An item counts as present when its bounds have both width and height.
    const auto present = [&](Keyword keyword) {
        const PiDRect bounds = MenuTemplate::GetItemBounds(menu, keyword, 0);
        return bounds.width > 0 && bounds.height > 0;
    };
    const bool heading = present(Keyword::Title);
    const bool buttons = std::ranges::any_of(kPageLinkKeywords, present);
    if (heading && buttons) return "its heading and page buttons";
    // Without a heading the answer is the page buttons, with no test that there are any. The
    // caller asks just when the area left free holds fewer slots than the whole safe area.
    return heading ? "its heading" : "its page buttons";
}

/// Lengths of the layout's frame in pixels of the menu's, rounded.
struct MenuPixels {
    PiSize monitor = MenuCore::MenuEditor::GetMonitorRectangle().GetSize();

    std::int64_t Across(double units) const {
        // Multiplies before it divides, and rounds once at the end. Were the layout's frame 1000
        // units wide and the menu 720 pixels, 250 units would come to 180 pixels.
        return std::llround(units * monitor.width / kChapterLayoutFrame.width);
    }
    std::int64_t Down(double units) const {
        return std::llround(units * monitor.height / kChapterLayoutFrame.height);
    }
};

/// The rows of a grid of cells in reading order: how many cells each holds.
std::vector<std::uint32_t> RowsOf(const std::vector<PiFPoint>& cells) {
    std::vector<std::uint32_t> rows;
    for (std::size_t index = 0; index < cells.size(); ++index) {
        // A new row starts where y differs from that of the cell before, compared exactly, so the
        // cells of a row must share the very same y and follow one another. Cells at y 0, 0, 0,
        // 10, 10 give rows of 3 and 2. No cells give no rows.
        if (index == 0 || cells[index].y != cells[index - 1].y) rows.push_back(0);
        ++rows.back();
    }
    return rows;
}

/// "3 rows of 5", "one row of 2", "3 rows of up to 5".
std::string NameRows(const std::vector<std::uint32_t>& rows) {
    // `rows` must not be empty, as there is no largest of nothing. DescribeUnusedSlots calls this,
    // and WhyNoMoreSlots, just when there are cells.
    const std::uint32_t widest = std::ranges::max(rows);
    const bool even = std::ranges::all_of(rows, [&](std::uint32_t row) { return row == widest; });
    const std::string across = (even ? "" : "up to ") + std::to_string(widest);
    return rows.size() == 1 ? "one row of " + across : std::to_string(rows.size()) + " rows of " + across;
}

/// Why the grid of a page holds no more slots than `rows` of them in `area`, each of `slot`, all in the
/// layout's frame: a row more, or a column more, takes more than the area has; else no grid of more, in
/// rows that are even or mirror top to bottom, fits it.
std::string WhyNoMoreSlots(const PiDRect& area, const PiFSize& slot, const std::vector<std::uint32_t>& rows) {
    const MenuPixels pixels;
    // Cells touch, so a row more needs one more slot height and nothing for gaps: with 3 rows of
    // slots 100 high, 4 rows take 400, which an area 350 high does not have. The comparison is
    // made in the layout's units, and pixels are used for the text alone.
    const double down = static_cast<double>(rows.size() + 1) * slot.height;
    const double across = static_cast<double>(std::ranges::max(rows) + 1) * slot.width;
    std::vector<std::string> reasons;
    if (down > area.height)
        reasons.push_back(std::to_string(rows.size() + 1) + " rows take " +
                          std::to_string(pixels.Down(down)) + " of the area's " +
                          std::to_string(pixels.Down(area.height)) + " pixels of height");
    if (across > area.width)
        reasons.push_back(std::to_string(std::ranges::max(rows) + 1) + " columns take " +
                          std::to_string(pixels.Across(across)) +
                          (reasons.empty() ? " of the area's " : " of its ") +
                          std::to_string(pixels.Across(area.width)) + " pixels of width");
    if (reasons.empty()) return "no grid of more, in rows that are even or mirror top to bottom, fits it";
    return StringUtils::ListOf(reasons);
}

}  // namespace

std::vector<std::string> DescribeLeftOut(const FileSpec& artwork, const ImportedStreams& layers,
                                         const std::vector<std::string>& told,
                                         std::vector<std::string>& unused) {
    std::vector<std::string> notes;
    for (const DVDStream& layer : layers.descriptions) {
        const Stream::StreamInfoEditor info = layer.GetStreamInfo();
        // Sound and other streams that are not video are passed over, and so are the layers that
        // have a use: background, overlay and menu assets.
        if (!layer.IsVideo() || info.IsBackground() || info.IsOverlay() || info.IsMenuAsset()) continue;
        // A layer group and the marker that ends it draw nothing of their own: their layers are told of.
        if (info.GetHSize() == 0 || info.GetVSize() == 0) continue;
        // The name is added before `told` is looked at, so `unused` also holds the layers that
        // another note speaks of, while the notes leave them out.
        unused.push_back(info.GetName());
        if (std::ranges::find(told, info.GetName()) != told.end()) continue;
        notes.push_back(artwork.FullPath() + ": Its layer \"" + info.GetName() +
                        "\" is left out, as its name gives it no part in a menu");
    }
    return notes;
}

std::vector<std::string> DescribeMergedColours(const FileSpec& artwork,
                                               const std::vector<MergedShapeColor>& merged_colors) {
    std::vector<std::string> notes;
    for (const MergedShapeColor& merged : merged_colors)
        notes.push_back(artwork.FullPath() + ": Its shapes are drawn in three colours, and " +
                        Hex(merged.color) + " is drawn as " + Hex(merged.shown_as));
    return notes;
}

std::vector<std::string> DescribeLayersWithoutColour(const FileSpec& artwork, CPsdParser_Impl_PSDParse& psd) {
    std::vector<std::string> notes;
    for (const std::uint32_t index : psd.DarkLayersOfOneChannel()) {
        // The indices count from one and the list of layers from zero.
        notes.push_back(artwork.FullPath() + ": Its layer \"" + ShownName(psd.Layers()[index - 1]) +
                        "\" holds one channel where the file holds red, green and blue, and shows black: a "
                        "picture of a palette may have been written so without its colours; make the layer "
                        "from a picture in RGB colour");
    }
    return notes;
}

std::vector<std::string> DescribeWhiteShapes(const FileSpec& artwork, const MenuCore::MenuEditor& menu,
                                             const std::vector<WhiteShape>& white) {
    std::vector<std::string> notes;
    for (const WhiteShape& shape : white) {
        // The ending for a shape that belongs to one button. The overlay serves several, so its
        // ending is replaced below by one that names the page buttons.
        std::string lost = "its button shows no highlight";
        if (shape.overlay) {
            const std::vector<MenuCore::MenuItemEditor> links = PageLinks(menu, false);
            const bool one = links.size() == 1;
            // For a single button labelled Next this reads: the page button "Next", which takes
            // its highlight from it, shows none.
            lost = links.empty()
                       ? "no button takes its highlight from it"
                       : std::string(one ? "the page button " : "the page buttons ") + ListOfLabels(links) +
                             (one ? ", which takes its highlight" : ", which take their highlight") +
                             " from it, " + (one ? "shows" : "show") + " none";
        }
        // Comes before the colour, since a shape with no pixel that shows is told of for its
        // opacity, whatever its colour is.
        if (shape.empty) {
            notes.push_back(
                artwork.FullPath() + ": Its layer \"" + shape.label +
                "\" has no pixel at least half opaque, the least that a subpicture shows: " + lost);
            continue;
        }
        // Pure white is named as such. Any other colour in the list is one that was merged with
        // white, and is given by its code so that it can be found in the artwork.
        const std::string drawn = shape.color == PixelColor{255, 255, 255}
                                      ? "white, the colour"
                                      : Hex(shape.color) + ", which merges with white, the colour";
        notes.push_back(artwork.FullPath() + ": Its layer \"" + shape.label + "\" is drawn in " + drawn +
                        " that a subpicture leaves clear: " + lost);
    }
    return notes;
}

std::optional<std::string> DescribeUnusedSlots(const FileSpec& artwork, const PGCEditor& title_menu) {
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(title_menu);
    const std::uint32_t slots = MenuTemplate::CountItems(menu, Keyword::Chapter);
    const Keyword group = GetButtonGroup(menu, 1);
    // Nothing to tell for a fixed layout, which does not lay slots in a grid, for fewer than two
    // slots, as a page holds one in any case, or where the menu has no group of buttons to
    // measure.
    if (menu.GetTemplateLayout() == MenuCore::eTemplateLayout::Fixed || slots < 2 || group == Keyword::None)
        return std::nullopt;
    const FrameMapper frame(kChapterLayoutFrame);
    // Everything measured from here on is mapped to the layout's frame, so that slots and areas
    // are in the same units. The first slot's envelope stands for all of them.
    const PiDRect envelope = frame.MapRect(MenuTemplate::GetItemEnvelope(menu, group, 1));
    const std::vector<PiDRect> envelopes(slots, envelope);
    const PiDRect free_area = GetFreeArea(menu);
    const std::vector<PiFPoint> cells = CellsThatFit(free_area, envelopes);
    // A page holds one slot at least, as the layout gives it.
    const auto fit = std::max<std::uint32_t>(static_cast<std::uint32_t>(cells.size()), 1);
    if (fit >= slots) return std::nullopt;
    const PiDRect safe_area = frame.MapRect(GetLayoutArea(menu));
    // Finds what to blame. If the whole safe area would hold more slots than the free area does,
    // the heading or page buttons take the room; if not, the safe area itself is too small. With 8
    // slots fitting beside them and 12 without, the note names them and measures the free area.
    const bool beside = fit < CountButtonsThatFit(safe_area, envelopes);
    const PiDRect& area = beside ? free_area : safe_area;
    const std::string cause = beside ? "beside " + NameObstacles(menu) + " inside the title-safe area"
                                     : "inside the title-safe area";

    const MenuPixels pixels;
    std::string size = std::to_string(pixels.Across(envelope.width)) + " x " +
                       std::to_string(pixels.Down(envelope.height)) + " pixels";
    const MenuTemplate::TemplateEntry* slot = MenuTemplate::GetTemplateMap(menu).Find({group, 1});
    if (slot && slot->textItem.IsValid())
        size += " with its label counted as a line of text " +
                std::to_string(
                    pixels.Down(frame.MapRect(MenuTemplate::GetItemArea(slot->textItem, group)).height)) +
                " pixels tall whatever the height of its layer";
    // When not even one cell fits there are no rows to name, and the page still holds its one
    // slot, so this case has its own wording.
    const std::string rule =
        cells.empty()
            ? "a slot takes " + size + ", more than the area holds, and a page holds one all the same"
            : "the layout lays them in " + NameRows(RowsOf(cells)) + ", each slot " + size + ", where " +
                  WhyNoMoreSlots(area, envelope.GetSize(), RowsOf(cells));
    // `fit` is below `slots` here, so the range left out is never empty: 8 of 12 leaves out slots
    // 9 to 12.
    return artwork.FullPath() + ": A page holds " + std::to_string(fit) + " of its " + std::to_string(slots) +
           " slots, as no more fit " + cause + ": " + rule + "; it leaves out " + NameSlots(fit + 1, slots);
}

std::vector<std::string> DescribePagesWithoutCursor(const FileSpec& artwork, const ZREditor& project,
                                                    const ShapeColorNotes& shapes) {
    std::vector<std::string> notes;
    std::uint32_t page = 0;
    for (const PGCEditor& pgc : project.GetPGCArray()) {
        const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
        if (!pgc.IsMenuPGC() || !menu.IsValid()) continue;
        // Counted after the test, so films and programs without a menu take no number, and before
        // any note, so a page with nothing to tell still takes one.
        ++page;
        const MenuCore::CollectedButtons buttons = menu.CollectButtons();
        std::vector<MenuCore::MenuItemEditor> dark_links;
        std::set<Unlit> causes;
        // A page without buttons starts as shown, so it is not reported as lacking a cursor.
        bool shown = buttons.Empty();
        for (const MenuCore::MenuItemEditor& button : buttons) {
            const std::optional<Unlit> unlit = WhyUnlit(menu, button, shapes);
            // One lit button is enough for the page to have a cursor. The loop still goes on, as
            // the later buttons may be dark ones that the first note must name.
            shown = shown || !unlit;
            if (!unlit) continue;
            causes.insert(*unlit);
            if (*unlit == Unlit::Overlay) dark_links.push_back(button);
        }
        const std::string file = artwork.FullPath() + ": ";
        if (!dark_links.empty()) {
            const bool one = dark_links.size() == 1;
            notes.push_back(file + (one ? "The page button " : "The page buttons ") +
                            ListOfLabels(dark_links) + " of menu page " + std::to_string(page) +
                            (one ? " shows" : " show") +
                            " no highlight, as the overlay draws nothing under " + (one ? "it" : "them") +
                            " that a highlight lights: paint the overlay under " + (one ? "it" : "them") +
                            " in any colour but white");
        }
        // This note is added to the one above and does not replace it: a page whose buttons are
        // all dark for want of an overlay under them gets both.
        if (shown) continue;
        std::string advice;
        // Advice is given for white and for empty shapes, and both parts when a page has both. The
        // other causes add none here.
        if (causes.contains(Unlit::White)) advice = "; draw its shapes in any colour but white";
        if (causes.contains(Unlit::Empty)) advice += "; draw its shapes with pixels at least half opaque";
        notes.push_back(file + "No button of menu page " + std::to_string(page) +
                        " shows a highlight, so the viewer sees no cursor on it" + advice);
    }
    return notes;
}

}  // namespace Deduva
