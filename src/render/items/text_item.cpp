/*
 * Turns a menu item's text into a cached picture and draws it. Editors supply text, font and
 * colour; a change to one of them clears the image cache, and the next `Draw` renders the text
 * again through the bot before the cache is drawn. `RenderText` needs the font and brush already
 * set on the bot, which `GDITextItem::Draw` does by lending its own for the length of the call.
 */
#include "render/items/text_item.h"

#include "core/util/unicode.h"
#include "pixmap/win_pixmap.h"
#include "render/compositor/compositor_mgr.h"
#include "render/compositor/menu_compositor.h"
#include "render/items/primitives.h"
#include "render/items/scoped_primitives.h"
#include "render/renderers/compositor_pixmap_context.h"
#include "render/renderers/render_bot.h"

namespace DidedCompositor {
namespace {

// Menu text is authored for a frame of this size.
constexpr double kTextFrameWidth = 720;
constexpr double kTextFrameHeight = 540;

// A 16:9 picture is laid into the frame of a 4:3 one at three quarters of its width.
constexpr double kWideSqueeze = 0.75;

// The stored style keeps bold, italic and underline in its low bits and the strikeout in bit 7.
constexpr std::uint32_t kStoredLowStyles = 0x7;
constexpr std::uint32_t kStoredStrikeout = 0x80;

}  // namespace

DidedSurface::PiFont MenuTextFont(const MenuCore::FontEditor::Properties& properties) {
    // Moves the strikeout from bit 7 to the font's own bit and drops other high bits: stored 0x81
    // becomes 1 | 8 = 9, bold and struck out.
    std::uint32_t style = properties.style & kStoredLowStyles;
    if ((properties.style & kStoredStrikeout) != 0) style |= DidedSurface::PiFontStyle::kStrikeout;
    return {unicode::ConvertByteToWide(properties.face), properties.size, style, properties.script};
}

std::unique_ptr<WinPIPixmap> DrawTextPicture(RenderBot& bot, std::u16string_view text, PiSize size,
                                             std::uint32_t alignment, PiSize frame) {
    CompositorMgr& manager = CompositorMgr::GetInitialized();
    auto picture = std::make_unique<WinPIPixmap>(kInBitmap, size.width, size.height, 32);
    CompositorPixmapContext& context = manager.NewPixmapContext(picture.get());
    bot.Clear(context, {0, 0, 0, 0});
    // The scales are state of the bot, not arguments of `DrawText`, so they are set just before it
    // and put back to 1 after it. `frame` affects only them; the picture's size comes from `size`.
    bot.text_scale_x_ = frame.width / kTextFrameWidth;
    bot.text_scale_y_ = frame.height / kTextFrameHeight;
    bot.DrawText(context, text, 0, PiFRect(gt::Point<float>{}, gt::Size<float>(size.width, size.height)),
                 static_cast<std::int32_t>(alignment), false, 0);
    bot.text_scale_x_ = 1.0;
    bot.text_scale_y_ = 1.0;
    // The context was made on the raw pointer to `picture`, so it is deleted while this function
    // still owns the picture.
    manager.DeletePixmapContext(context);
    return picture;
}

// TextItem.

void TextItem::ReadTextLayer() {
    const MenuCore::MenuItemEditor& item = GetMenuItem();
    if (!item.IsValid()) return;
    text_ = item.GetTextLayer().GetText();
    SetFontFromEditor(item.GetTextLayer().GetFont());
}

void TextItem::SetEditors(const MenuCore::MenuItemEditor& menu_item, const PGCEditor& pgc, bool do_register) {
    MenuItem::SetEditors(menu_item, pgc, do_register);
    ReadTextLayer();
}

void TextItem::ResetCaches() {
    MenuItem::ResetCaches();
    text_.clear();
}

void TextItem::SetImageSource(std::unique_ptr<PIPixmap> pixmap) {
    CompositorCache& cache = *GetImageCache();
    cache.Clear();
    cache.SetSource(AdoptAsSource(std::move(pixmap)));
    // `MakeShadowedScaled` takes its place from the layer rectangle, so the rectangles are brought
    // up to date first.
    UpdateLayerRects();
    MakeShadowedScaled(cache);
    SyncNotifyID();
}

bool TextItem::CheckNotifyID() {
    if (!MenuItem::CheckNotifyID()) return false;
    ReadTextLayer();
    return true;
}

void TextItem::RegisterEditors() {
    MenuItem::RegisterEditors();
    const MenuCore::MenuItemEditor& item = GetMenuItem();
    if (!item.IsValid()) return;
    // `NotifyModify` compares against these same three editors; one added here needs its test
    // there too.
    AddDrawerNotifier(item.GetTextLayer());
    AddDrawerNotifier(item.GetTextLayer().GetFont());
    AddDrawerNotifier(item.GetTextLayer().GetFont().GetColor());
}

void TextItem::NotifyModify(const EditorBase* editor, const FieldNames& fields) {
    const MenuCore::MenuItemEditor& item = GetMenuItem();
    if (editor != nullptr && item.IsValid()) {
        const MenuCore::TextLayerEditor layer = item.GetTextLayer();
        if (*editor == layer || *editor == layer.GetFont() || *editor == layer.GetFont().GetColor()) {
            // `ReadTextLayer` puts the new text into `text_`, and a new font or colour leaves the
            // text as it was, so comparing texts in `Draw` cannot be relied on to notice the
            // change. Emptying the cache is what makes it render again.
            GetImageCache()->Clear();
            ReadTextLayer();
            Invalidate();
        }
    }
    MenuItem::NotifyModify(editor, fields);
}

void TextItem::UpdateLayerRects() { Layout(kTextLayer); }

void TextItem::Notify(ECR_Message message) { NotifyMainCache(*GetImageCache(), message); }

void TextItem::Draw() {
    const MenuCore::MenuItemEditor& item = GetMenuItem();
    if (!item.IsValid() || item.GetDisabled() || !IsVideoEnabled()) return;
    UpdateLayerRects();
    CompositorCache& cache = *GetImageCache();
    if (!cache.HasScaled() || TextDiffers(item.GetText())) RenderText(cache);
    DrawCache(cache, true, {}, true);
}

void TextItem::RenderText(CompositorCache& cache) {
    cache.Clear();
    const PiRect layer = ToWholePixels(GetLayerRect());
    // Recorded before the test for an empty layer, so `text_` is current even when no picture is
    // made.
    text_ = GetMenuItem().GetText();
    // A text layer under a pixel shows nothing.
    if (layer.IsEmpty()) return;
    // A 16:9 frame is shown a third wider than it is drawn, so its text is drawn narrower by as much.
    const MenuCore::MenuEditor& menu = GetCompositor().GetMenuEditor();
    const double width_scale =
        menu.IsValid() && menu.GetAspectRatio() == eAspectRatioType::Wide ? kWideSqueeze : 1.0;
    // Only the width is squeezed: a wide 720 x 480 destination gives 540 x 480, hence text scales
    // of 540 / 720 = 0.75 and 480 / 540 = 0.89.
    const PiSize frame(static_cast<std::int32_t>(GetCompositor().GetDestWidth() * width_scale + 0.5),
                       static_cast<std::int32_t>(GetCompositor().GetDestHeight()));
    cache.SetSource(
        DrawTextPicture(GetBot(), text_, layer.GetSize(), GetMenuItem().GetTextAlignment(), frame));
    MakeShadowedScaled(cache);
}

// GDITextItem.

GDITextItem::GDITextItem(std::uint32_t id, MenuCompositor& compositor) : TextItem(id, compositor) {}

GDITextItem::~GDITextItem() = default;

void GDITextItem::SetEditors(const MenuCore::MenuItemEditor& menu_item, const PGCEditor& pgc,
                             bool do_register) {
    TextItem::SetEditors(menu_item, pgc, do_register);
    // Comes after the base call, which may already have set the brush from the text layer's font;
    // the item's own text colour, when valid, replaces it.
    if (menu_item.IsValid()) SetColorFromHSL(menu_item.GetTextFontColor());
}

void GDITextItem::SetFontFromEditor(const MenuCore::FontEditor& font) {
    if (!GetMenuItem().IsValid() || !font.IsValid()) return;
    const MenuCore::FontEditor::Properties properties = font.GetProperties();
    font_ = std::make_unique<DidedSurface::PiFont>(MenuTextFont(properties));
    SetColorFromHSL(properties.color);
}

void GDITextItem::SetFont(const DidedSurface::PiFont& font) {
    font_ = std::make_unique<DidedSurface::PiFont>(font);
}

// An invalid colour leaves the earlier brush in place.
void GDITextItem::SetColorFromHSL(const MenuCore::HSLEditor& color) {
    if (!color.IsValid()) return;
    const ColorConversion::RGB rgb = color.GetRGBProperties();
    SetBrush(DidedSurface::PiSolidBrush({rgb.red, rgb.green, rgb.blue, 255}));
}

// The item owns a clone, so the caller's brush may be a temporary, as in `SetColorFromHSL`. The
// clone carries no bot-made object over from `brush`.
void GDITextItem::SetBrush(const DidedSurface::PiBrush& brush) { brush_ = brush.Clone(); }

void GDITextItem::Draw() {
    const MenuCore::MenuItemEditor& item = GetMenuItem();
    if (!item.IsValid() || item.GetDisabled()) return;
    if (IsVideoEnabled()) {
        // The bot gets plain pointers to objects this item owns. The guard clears them when the
        // block ends, also if drawing throws, so the bot does not keep them past a later
        // replacement of `font_` or `brush_`.
        const ScopedPrimitives drawing(GetBot(), font_.get(), brush_.get());
        TextItem::Draw();
    } else if (IsSubpictureEnabled()) {
        DrawSubpictureLayer();
    }
}

}  // namespace DidedCompositor
