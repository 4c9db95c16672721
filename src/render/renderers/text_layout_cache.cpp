/*
 * Keeps up to 64 finished text layouts in a list ordered by last use. Find compares text, font,
 * width and alignment entry by entry and moves a match to the front; otherwise it makes a layout,
 * puts it there and drops the last entry when there are too many. The cache owns what Find
 * answers, so the pointer is good only until that entry is dropped.
 */
#include "render/renderers/text_layout_cache.h"

#include "platform/text/text_layout.h"
#include "render/items/gdiplus_text_box_utils.h"

namespace DidedCompositor {
namespace {

// More than the texts of any one menu.
constexpr std::size_t kKeptLayouts = 64;

platform::TextAlignment AlignmentOf(std::int32_t alignment) {
    switch (alignment) {
        case StringFormat::kCenter: return platform::TextAlignment::Centre;
        case StringFormat::kFar: return platform::TextAlignment::Far;
        default: return platform::TextAlignment::Near;
    }
}

}  // namespace

struct TextLayoutCache::Entry {
    std::string text;
    GdiPlusFont font;
    double width = 0;
    std::int32_t alignment = 0;
    std::unique_ptr<platform::TextLayout> layout;

    // Widths and sizes are compared exactly, so 200.0 and 200.5 get a layout each.
    bool Is(std::string_view other_text, const GdiPlusFont& other_font, double other_width,
            std::int32_t other_alignment) const {
        return text == other_text && font.family == other_font.family &&
               font.em_pixels == other_font.em_pixels && font.style == other_font.style &&
               width == other_width && alignment == other_alignment;
    }
};

TextLayoutCache::TextLayoutCache() = default;
TextLayoutCache::~TextLayoutCache() = default;

const platform::TextLayout* TextLayoutCache::Find(std::string_view text, const GdiPlusFont& font,
                                                  double width, std::int32_t alignment) {
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
        if (!entry->Is(text, font, width, alignment)) continue;
        // Relinks the node without copying it, so layout pointers handed out before stay good.
        entries_.splice(entries_.begin(), entries_, entry);
        return entries_.front().layout.get();
    }
    namespace Style = DidedSurface::PiFontStyle;
    const platform::Font face{.family = font.family,
                              .em_pixels = font.em_pixels,
                              .bold = (font.style & Style::kBold) != 0,
                              .italic = (font.style & Style::kItalic) != 0,
                              .underline = (font.style & Style::kUnderline) != 0,
                              .strikeout = (font.style & Style::kStrikeout) != 0};
    std::unique_ptr<platform::TextLayout> layout =
        platform::TextLayout::Create(text, face, width, AlignmentOf(alignment));
    // A failure is not kept: the next call with the same arguments tries again.
    if (!layout) return nullptr;
    entries_.push_front(Entry{std::string(text), font, width, alignment, std::move(layout)});
    // The 65th layout pushes out the one unused for longest, not the one just put in front.
    if (entries_.size() > kKeptLayouts) entries_.pop_back();
    return entries_.front().layout.get();
}

}  // namespace DidedCompositor
