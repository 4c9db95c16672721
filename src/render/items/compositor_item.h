#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "core/undo/notifier.h"
#include "core/util/geometry.h"
#include "model/menus/model/menu_item_editor.h"
#include "model/project/pgc/pgc_editor.h"

class PIPixmap;

namespace DidedCompositor {

class CompositorItem;
class MenuCompositor;
class RenderBot;

/// A layer rectangle in whole pixels: each value truncated toward zero.
PiRect ToWholePixels(const PiFRect& rect);

/// What compositors and their items tell each other.
enum ECR_Message : std::uint32_t {
    kItemsChanged = 1,
    kRebuildScaledCaches = 3,
    kItemMoved = 6,
    kSizeChanged = 8,
    kBoundsUnchanged = 10,
    kLinkChanged = 11,
};

/// Anything that hears a compositor: its items, and the views that show what it draws.
class CompositorRegistrant {
public:
    virtual ~CompositorRegistrant() = default;
    /// The compositor's layer switches changed.
    virtual void Update() {}
    virtual void Notify(ECR_Message /*message*/) {}
};

/// Forwards the changes of one more editor that an item's drawing depends on to the item.
class ItemDrawerNotifier : public Notifier {
public:
    ItemDrawerNotifier(CompositorItem& owner, const EditorBase& editor);
    void NotifyModify(const EditorBase* editor, const FieldNames& fields) override;

private:
    CompositorItem& owner_;
};

/// One menu item as a compositor draws it: the menu item and the program chain of its menu, the layer
/// rectangle last laid out in destination pixels, and the compositor's layer switches.
class CompositorItem : public AVUndo::NotifyBase, public CompositorRegistrant {
public:
    /// The layers that `UpdateLayerRect` and `LayoutLayer` lay out.
    enum Layer : int {
        kWholeItem = 1,
        kImageLayer = 2,
        kTextLayer = 3,
        kThumbLayer = 4,
        kSubpictureLayer = 5
    };

    /// Takes the bot of the compositor manager; -19001 "Not Initialized" without one.
    CompositorItem(std::uint32_t id, MenuCompositor& compositor);
    CompositorItem(const CompositorItem&) = delete;
    CompositorItem& operator=(const CompositorItem&) = delete;
    ~CompositorItem() override;

    /// Re-reads the bounds, telling the item and the compositor what moved or grew.
    void NotifyModify(const EditorBase* editor, const FieldNames& fields) override;

    virtual void SetEditors(const MenuCore::MenuItemEditor& menu_item, const PGCEditor& pgc,
                            bool do_register);
    /// Shown, and its menu item is there and enabled.
    virtual bool IsShown() const;
    virtual void ResetCaches() {}
    virtual void ResetSubpictureCache() {}
    virtual void DropScaledCaches() {}

    // Pictures handed over between compositors; the caller owns what it takes.
    virtual bool HasThumbSource() const { return false; }
    virtual std::unique_ptr<PIPixmap> TakeThumbSource();
    virtual void SetThumbSource(std::unique_ptr<PIPixmap> pixmap);
    virtual bool HasImageSource() const { return false; }
    virtual std::unique_ptr<PIPixmap> TakeImageSource();
    virtual void SetImageSource(std::unique_ptr<PIPixmap> pixmap);
    virtual bool HasSubpictureSource() const { return false; }
    virtual std::unique_ptr<PIPixmap> TakeSubpictureSource();
    virtual void SetSubpictureSource(std::unique_ptr<PIPixmap> pixmap);

    /// Whether the menu item's content changed since it was last seen; if so, the caches are reset and the
    /// item's rectangle is redrawn.
    virtual bool CheckNotifyID();
    /// Takes the menu item's content as seen.
    virtual void SyncNotifyID();

    // Each stores the value and has the item drawn again.
    virtual void SetShown(bool shown);
    virtual void SetVideoEnabled(bool enabled);
    /// Also writes the menu item's shadow layer switch when it differs.
    virtual void SetShadowOn(bool on);
    virtual void SetSubpictureEnabled(bool enabled);
    virtual void SetHighlightEnabled(bool enabled);
    virtual void SetUIOverlayEnabled(bool enabled);
    virtual void SetHighlightState(std::uint32_t state);
    virtual void SetFullContrast(bool full);
    virtual void SetLayoutEnabled(bool enabled);
    virtual void SetCacheMergeMode(bool merge);

    virtual void UpdateLayerRects() = 0;
    /// Lays out `layer` in the compositor's destination, reporting a move or a new size.
    virtual void UpdateLayerRect(int layer);
    /// Lays out `layer` in a frame of `width` x `height`. The menu model's monitor rectangle is left alone:
    /// it belongs to the host, and drawing one menu must not move the items of the next.
    virtual void LayoutLayer(int layer, float width, float height);
    virtual void AddDrawerNotifier(const EditorBase& editor);
    virtual void ClearDrawerNotifiers();

    virtual void Draw() = 0;
    /// What lies over the whole picture once every item has drawn its video layers, as a player lays the
    /// subpicture over the still: nothing, but for a menu item.
    virtual void DrawOverPicture() {}
    virtual void UnregisterEditors() = 0;
    virtual void RegisterEditors() = 0;

    /// Whether it draws the text of its menu item, above every other item.
    virtual bool IsTextItem() const { return false; }
    /// Whether it is a menu item's picture, which keeps caches that others can hand it.
    virtual bool HoldsCaches() const { return false; }

    /// The menu item's label, empty without a menu item.
    std::string GetLabel() const;

    std::uint32_t GetId() const { return id_; }
    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::uint32_t GetIndex() const { return index_; }
    void SetIndex(std::uint32_t index) { index_ = index; }
    const PiFRect& GetLayerRect() const { return layer_rect_; }
    const PiDRect& GetStoredBounds() const { return bounds_; }
    PiSize GetMinimumSize() const { return minimum_size_; }
    void SetMinimumSize(PiSize size) { minimum_size_ = size; }
    gt::Point<float> GetOrigin() const { return origin_; }
    void SetOrigin(gt::Point<float> origin) { origin_ = origin; }
    MenuCompositor& GetCompositor() const { return *compositor_; }
    void SetCompositor(MenuCompositor& compositor) { compositor_ = &compositor; }
    const MenuCore::MenuItemEditor& GetMenuItem() const { return menu_item_; }
    const PGCEditor& GetPGC() const { return pgc_; }
    RenderBot& GetBot() const { return *bot_; }

    bool IsRegistered() const { return registered_; }
    bool IsLayoutEnabled() const { return layout_enabled_; }
    bool GetShown() const { return shown_; }
    bool IsVideoEnabled() const { return video_enabled_; }
    bool IsSubpictureEnabled() const { return subpicture_enabled_; }
    bool IsHighlightEnabled() const { return highlight_enabled_; }
    bool IsUIOverlayEnabled() const { return ui_overlay_enabled_; }
    std::uint32_t GetHighlightState() const { return highlight_state_; }
    bool IsFullContrast() const { return full_contrast_; }
    bool GetShadowOn() const { return shadow_on_; }
    bool GetCacheMergeMode() const { return cache_merge_mode_; }
    PiPoint GetCachePoint() const { return cache_point_; }
    void SetCachePoint(PiPoint point) { cache_point_ = point; }
    const PiRect& GetCacheRect() const { return cache_rect_; }
    void SetCacheRect(const PiRect& rect) { cache_rect_ = rect; }

protected:
    /// Sets the layer rectangle without reporting anything.
    void SetLayerRect(const PiFRect& rect) { layer_rect_ = rect; }
    void Invalidate();

    bool registered_ = false;

private:
    void UpdateLayerRectIn(int layer, const PiRect& monitor);

    std::uint32_t notify_id_ = 0;
    gt::Point<float> origin_;
    std::uint32_t id_;
    std::string name_;
    std::uint32_t index_ = 0;
    PiFRect layer_rect_;
    PiDRect bounds_;
    PiSize minimum_size_{1, 1};
    PiPoint cache_point_;
    PiRect cache_rect_;
    RenderBot* bot_;
    MenuCore::MenuItemEditor menu_item_;
    PGCEditor pgc_;
    MenuCompositor* compositor_;
    bool layout_enabled_ = true;
    std::list<std::unique_ptr<ItemDrawerNotifier>> drawers_;
    bool shown_ = true;
    bool video_enabled_ = false;
    bool subpicture_enabled_ = false;
    bool highlight_enabled_ = false;
    bool ui_overlay_enabled_ = false;
    std::uint32_t highlight_state_ = 0;
    bool full_contrast_ = false;
    bool shadow_on_ = false;
    bool cache_merge_mode_ = false;
};

}  // namespace DidedCompositor
