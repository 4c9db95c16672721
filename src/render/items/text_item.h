#pragma once

#include <memory>
#include <string>

#include "model/menus/values/font_editor.h"
#include "render/items/menu_item.h"

class WinPIPixmap;

namespace DidedSurface {
class PiFont;
class PiBrush;
}  // namespace DidedSurface

namespace DidedCompositor {

/// The font that a menu's text of these properties is measured and drawn in.
DidedSurface::PiFont MenuTextFont(const MenuCore::FontEditor::Properties& properties);

/// `text` drawn by `bot` with the font and brush it holds into a new clear 32-bit picture of `size`, laid out
/// by `alignment` (0 near, 1 centre, 2 far); the text's sizes, authored for a 720 x 540 frame, are scaled
/// to `frame`. Needs the compositor manager.
std::unique_ptr<WinPIPixmap> DrawTextPicture(RenderBot& bot, std::u16string_view text, PiSize size,
                                             std::uint32_t alignment, PiSize frame);

/// A menu item that shows its text: rendered once into a picture of the text layer's size, which its first
/// cache keeps, shadow included, until the text changes. Its subpicture, frame and handles are a menu item's.
class TextItem : public MenuItem {
public:
    using MenuItem::MenuItem;

    void SetEditors(const MenuCore::MenuItemEditor& menu_item, const PGCEditor& pgc,
                    bool do_register) override;
    void ResetCaches() override;
    void SetImageSource(std::unique_ptr<PIPixmap> pixmap) override;
    bool CheckNotifyID() override;
    void UpdateLayerRects() override;
    void Draw() override;
    void Notify(ECR_Message message) override;
    bool IsTextItem() const override { return true; }
    /// Also follows the text layer and its font, whose edits change no content number.
    void RegisterEditors() override;
    void NotifyModify(const EditorBase* editor, const FieldNames& fields) override;

    virtual void SetFontFromEditor(const MenuCore::FontEditor& /*font*/) {}
    virtual void SetFont(const DidedSurface::PiFont& /*font*/) {}
    virtual void SetColorFromHSL(const MenuCore::HSLEditor& /*color*/) {}
    virtual void SetBrush(const DidedSurface::PiBrush& /*brush*/) {}
    /// Whether `text` is not what the cache shows.
    virtual bool TextDiffers(const std::u16string& text) const { return text != text_; }
    /// Draws the text into a new picture of the text layer's size and makes it the cache's source.
    virtual void RenderText(CompositorCache& cache);

    const std::u16string& GetRenderedText() const { return text_; }

protected:
    /// Reads the text and the font of the text layer.
    void ReadTextLayer();

private:
    std::u16string text_;
};

/// The text item of the drawing library, which holds the font and the colour that its text is drawn in.
class GDITextItem : public TextItem {
public:
    GDITextItem(std::uint32_t id, MenuCompositor& compositor);
    ~GDITextItem() override;

    void SetEditors(const MenuCore::MenuItemEditor& menu_item, const PGCEditor& pgc,
                    bool do_register) override;
    void Draw() override;
    void SetFontFromEditor(const MenuCore::FontEditor& font) override;
    void SetFont(const DidedSurface::PiFont& font) override;
    void SetColorFromHSL(const MenuCore::HSLEditor& color) override;
    void SetBrush(const DidedSurface::PiBrush& brush) override;

    const DidedSurface::PiFont* GetFont() const { return font_.get(); }
    const DidedSurface::PiBrush* GetBrush() const { return brush_.get(); }

private:
    std::unique_ptr<DidedSurface::PiFont> font_;
    std::unique_ptr<DidedSurface::PiBrush> brush_;
};

}  // namespace DidedCompositor
