#include "macros/menus/chapters/label_fitting.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/errors/qk_x.h"
#include "macros/menus/chapters/chapter_pages.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/model/menu_text.h"
#include "model/menus/templates/labels.h"
#include "model/project/assets/palette_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "pixmap/win_pixmap.h"
#include "render/items/video_frames.h"

namespace Deduva {
namespace {

using MenuTemplate::Keyword;

// The smallest that a label shrinks to so that it stays on one line; below it, its name is shortened. Any
// smaller and its letters no longer reach over 20 lines, and the label does not read on a television.
constexpr std::uint32_t kSmallestLabelPoints = kLabelPoints;
constexpr char16_t kEllipsis = u'\u2026';
// A text layer that covers the whole of its item.
constexpr PiDRect kWholeItem{0.0, 0.0, 1.0, 1.0};

// Text sizes are measured on a page of 720 x 540; a 16:9 page is drawn at three quarters of its width.
constexpr float kTextPageWidth = 720.0F;
constexpr float kTextPageHeight = 540.0F;
constexpr float kWideSqueeze = 0.75F;
// A point is this many pixels of the text page, and the ink of a line of text with capitals and
// descenders about as tall as its type.
constexpr double kPagePixelsPerPoint = 4.0 / 3;
// Pixels of a layer at least this opaque are its ink.
constexpr std::uint8_t kInkAlpha = 128;

double MeasureLabel(const MenuCore::MenuItemEditor& item, float width, const std::u16string& text,
                    double points) {
    const MenuCore::FontEditor::Properties font = item.GetTextFontProperties();
    return MeasureMenuText(width, 0, text, font.face, static_cast<std::uint8_t>(font.style), points);
}

bool FitsOneLine(const MenuCore::MenuItemEditor& item, float width, const std::u16string& text,
                 double points) {
    return MeasureLabel(item, width, text, points) <= MeasureLabel(item, 0, text, points);
}

/// The text with its name shortened until it fits, keeping a chapter's number at its end.
std::u16string Shortened(const MenuCore::MenuItemEditor& item, float width, std::u16string text,
                         double points) {
    const std::size_t space = text.find_last_of(u' ');
    const bool numbered =
        space != std::u16string::npos && space + 1 < text.size() &&
        std::all_of(text.begin() + space + 1, text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    const std::u16string kept = numbered ? text.substr(space) : std::u16string{};
    std::u16string name = numbered ? text.substr(0, space) : text;
    while (!name.empty()) {
        name.pop_back();
        while (!name.empty() && name.back() == u' ') name.pop_back();
        const std::u16string candidate = name + kEllipsis + kept;
        if (FitsOneLine(item, width, candidate, points)) return candidate;
    }
    return text;
}

/// How far to each side of its box a label may widen, in fractions of the frame: centred on the box, as its
/// text is, as far as the title-safe area reaches and no other item of the page stands beside it. Items that
/// the box lies on, as its button's shape or the page's background, stand behind it. A row that another slot
/// shares is not free, for that slot's label would widen into the same room: there the label keeps its box.
PiDRect LabelRoom(const MenuCore::MenuEditor& menu, const MenuCore::MenuItemEditor& label) {
    const PiDRect box = label.GetNormalisedBounds();
    const std::int32_t slot = MenuTemplate::ParseLabel(label.GetLabel()).number;
    const PiDRect area = GetLayoutArea(menu);
    double left = area.x;
    double right = area.Right();
    for (const MenuCore::MenuItemEditor& item : menu.GetMenuItemArray()) {
        if (item.GetDisabled() || item.Index() == label.Index()) continue;
        const PiDRect bounds = item.GetNormalisedBounds();
        if (bounds.IsEmpty() || bounds.y >= box.Bottom() || box.y >= bounds.Bottom()) continue;
        const MenuTemplate::ParsedLabel other = MenuTemplate::ParseLabel(item.GetLabel());
        const bool slotted = other.keyword == Keyword::Chapter || other.keyword == Keyword::Folder;
        if (slotted && other.number != slot) return box;
        if (bounds.Right() <= box.x) left = std::max(left, bounds.Right());
        if (bounds.x >= box.Right()) right = std::min(right, bounds.x);
    }
    const double centre = box.x + box.width / 2;
    const double half = std::min(centre - left, right - centre);
    if (half <= box.width / 2) return box;
    return {centre - half, box.y, centre + half, box.Bottom()};
}

/// A label stays on one line under its button: it shrinks to fit, and below a size that reads, it widens
/// into the room beside it, and only where even that is too narrow is its name shortened. Its box, which the
/// page's layout goes by, is then one line high; a label that widens is drawn past its box by its text layer.
/// A heading stays on one line in its layer, which the page's layout has kept clear: it shrinks, and is then
/// shortened.
void FitLabel(const MenuCore::MenuEditor& menu, const MenuCore::MenuItemEditor& item, bool wide,
              bool heading) {
    std::u16string text = item.GetText();
    if (text.empty()) return;
    PiDRect bounds = item.GetNormalisedBounds();
    const auto page_width = [wide](double fraction) {
        return kTextPageWidth * static_cast<float>(fraction) / (wide ? kWideSqueeze : 1.0F);
    };
    float width = page_width(bounds.width);
    const double size = item.GetTextFontProperties().size;
    const double smallest = std::min<double>(size, kSmallestLabelPoints);
    double points = size;
    const auto shrink = [&] {
        points = size;
        while (points > smallest && !FitsOneLine(item, width, text, points)) --points;
    };
    shrink();
    PiDRect layer = kWholeItem;
    if (!FitsOneLine(item, width, text, points)) {
        const PiDRect room = heading ? bounds : LabelRoom(menu, item);
        if (room.width > bounds.width) {
            width = page_width(room.width);
            shrink();
            layer = {(room.x - bounds.x) / bounds.width, 0.0, (room.Right() - bounds.x) / bounds.width, 1.0};
        }
        if (!FitsOneLine(item, width, text, points)) text = Shortened(item, width, text, points);
    }
    item.GetTextLayer().GetFont().SetSize(static_cast<std::uint32_t>(points));
    if (text != item.GetText()) item.SetText(text);
    if (heading) return;
    const double height = MeasureLabel(item, width, text, points);
    if (height > 0) bounds.SetBottom(height / static_cast<double>(kTextPageHeight) + bounds.y);
    item.SetNormalisedBounds(bounds);
    item.GetTextLayer().GetSubRect().SetRect(layer);
}

}  // namespace

LabelLook ReadLabelLook(const ZREditor& project, const PaletteEntryEditor& layer,
                        std::int32_t template_lines) {
    WinPIPixmap pixels;
    try {
        DidedCompositor::DecodeVideoFrame(project, layer.GetRef(),
                                          static_cast<std::uint32_t>(layer.GetStreamID()), 0.0, pixels,
                                          nullptr, false);
    } catch (const QK_X&) {
        return {};
    }
    std::uint64_t sums[3] = {};
    std::uint64_t inked = 0;
    std::int32_t rows = 0;
    for (std::int32_t y = 0; y < pixels.GetHeight(); ++y) {
        const std::uint64_t before = inked;
        for (std::int32_t x = 0; x < pixels.GetWidth(); ++x) {
            const PixelColor color = pixels.GetRGBA(pixels.RowOfLine(y), x);
            if (color.alpha < kInkAlpha) continue;
            sums[0] += color.red, sums[1] += color.green, sums[2] += color.blue;
            ++inked;
        }
        if (inked != before) ++rows;
    }
    if (inked == 0 || template_lines <= 0) return {};
    const auto mean = [&](std::uint64_t sum) { return static_cast<std::uint8_t>((sum + inked / 2) / inked); };
    const double page_rows = rows * static_cast<double>(kTextPageHeight) / template_lines;
    return {ColorConversion::RGB{mean(sums[0]), mean(sums[1]), mean(sums[2])},
            std::max(1.0, std::floor(page_rows / kPagePixelsPerPoint))};
}

bool IsLabel(const MenuCore::MenuItemEditor& item) {
    const MenuTemplate::ParsedLabel label = MenuTemplate::ParseLabel(item.GetLabel());
    return label.keyword == Keyword::Chapter && label.flags.IsText() && item.IsTextLayerOn();
}

bool IsHeading(const MenuCore::MenuItemEditor& item) {
    const MenuTemplate::ParsedLabel label = MenuTemplate::ParseLabel(item.GetLabel());
    return label.keyword == Keyword::Title && label.number == 0 && label.flags.IsText() &&
           item.IsTextLayerOn();
}

void FitLabels(const ZREditor& project) {
    for (const PGCEditor& pgc : project.GetPGCArray()) {
        if (!pgc.IsMenuPGC()) continue;
        const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
        if (!menu.IsValid()) continue;
        const bool wide = menu.GetAspectRatio() == eAspectRatioType::Wide;
        for (const MenuCore::MenuItemEditor& item : menu.GetMenuItemArray()) {
            if (item.GetDisabled()) continue;
            if (IsLabel(item)) FitLabel(menu, item, wide, false);
            if (IsHeading(item)) FitLabel(menu, item, wide, true);
        }
    }
}

}  // namespace Deduva
