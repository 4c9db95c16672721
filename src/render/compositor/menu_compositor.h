#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/media/frame_sizes.h"
#include "core/undo/notifier.h"
#include "core/util/geometry.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "render/items/compositor_item.h"
#include "render/renderers/pi_color.h"

class PIPixmap;
class WinPIPixmap;

namespace MenuCore {
class ShadowEditor;
}

namespace DidedCompositor {

class CompositorPixmapContext;
class RenderBot;

/// The kinds of item that `CreateItem` makes.
enum ItemKind : std::uint32_t {
    kTextItemKind = 1,
    kImageItemKind = 2,
    kMenuItemKind = 3,
    kOverlayItemKind = 4
};

/// The pictures that an item gave up while its compositor was rebuilt, for the item of the same label.
struct PreservedCaches {
    std::unique_ptr<PIPixmap> image;
    std::unique_ptr<PIPixmap> thumb;
    std::unique_ptr<PIPixmap> subpicture;
};

/// Draws one menu of the project into the pixmap of its context: one item per menu item, stacked as the
/// menu's item array orders them, text above everything else. It follows the menu, its item array and its
/// program chain as they are edited, and keeps the region that must be drawn again.
class MenuCompositor : public Notifier {
public:
    /// Takes the drawing library's bot; -19001 "Not Initialized" without a manager or bot.
    explicit MenuCompositor(std::uint32_t id);
    MenuCompositor(const MenuCompositor&) = delete;
    MenuCompositor& operator=(const MenuCompositor&) = delete;
    ~MenuCompositor() override;

    // Notifications of the menu, its item array and its program chain.
    void NotifyInsert(const EditorBase* editor, const std::string& child) override;
    void NotifyMove(const EditorBase* editor, const std::string& child) override;
    void NotifyDelete(const EditorBase* editor, const std::string& child) override;
    void NotifyBegin(const EditorBase* editor, bool changed) override;
    void NotifyEnd(const EditorBase* editor) override;

    /// Deletes the items; with `detach`, also stops observing and forgets the menu and program chain.
    virtual void ResetData(bool detach);
    /// Binds the compositor to a menu and its program chain, unless it shows them already and not `force`.
    virtual void SetEditors(const MenuCore::MenuEditor& menu, const PGCEditor& pgc, bool reregister,
                            bool force);
    virtual void SetPGCEditor(const PGCEditor& pgc, bool reregister);
    PGCEditor GetPGCEditor() const { return *pgc_; }
    const MenuCore::MenuEditor& GetMenuEditor() const { return *menu_; }

    // Pictures kept across a rebuild, by the upper-case label of the item's menu item.
    virtual void PreserveAllCaches();
    virtual void PreserveThumbCaches();
    /// Moves the other compositor's kept pictures here; a label already kept keeps this one's.
    virtual void CopyPreservedCaches(MenuCompositor& other);
    virtual void RestorePreservedCaches();
    std::size_t GetPreservedCacheCount() const { return preserved_.size(); }

    /// Draws the items that meet `rect`, only there; answers `rect`.
    virtual PiRect DrawRect(const PiRect& rect);
    /// Refreshes the items and draws the region that needs it; answers that region.
    virtual PiRect UpdateDirty();
    /// Draws every item, unclipped.
    virtual void DrawAll(const PiRect& rect);
    /// Refreshes the items and draws them all.
    virtual void UpdateAll();
    /// Its own context, or the shared compositor's.
    virtual CompositorPixmapContext& GetPixmapContext();
    virtual WinPIPixmap* GetPixmapPtr();
    /// Opaque black over the destination, which then needs drawing.
    virtual void ClearPixmap();
    /// Until `MakeHeldClear`, a clear of the pixmap is only noted, and it then makes the one that the clears
    /// come to: for setting the compositor up in steps that clear and none that draws. Drawing, filling or
    /// handing out the pixmap meanwhile makes the noted clear first.
    void HoldClears() { clears_held_ = true; }
    void MakeHeldClear();
    virtual void NotifyCompositorClients();
    /// 3 goes to every item, anything else to every client.
    virtual void NotifyCompositor(ECR_Message message);
    /// Tells the compiler the colours it must keep; this compositor has none.
    virtual void CollectPaletteColors(std::vector<PiColor>& /*colors*/) {}

    // Views that must hear of changes; not owned.
    void AddClient(CompositorRegistrant& client);
    void RemoveClient(CompositorRegistrant& client);

    // Items.
    void BuildItems();
    /// Makes or refreshes the item of the menu item `name`; `NamedItemNotFound` when there is none.
    void AddMenuItem(const MenuCore::MenuItemArray& items, const std::string& name);
    /// Throws QK_X code 1 for a kind outside 1 to 4.
    std::uint32_t CreateItem(std::uint32_t kind);
    void AddMenuItem(const MenuCore::MenuItemEditor& menu_item, std::uint32_t index);
    /// Gives every item the place of its menu item in the array.
    void Reindex();
    void InitItem(CompositorItem& item);
    std::uint32_t NextItemId();
    CompositorItem* FindItemById(std::uint32_t id) const;
    CompositorItem* FindItemByName(const std::string& name) const;
    /// The first button item whose thumbnail was made for `link`, a key of `MakeLinkKey`; null when none.
    CompositorItem* FindMenuItemByLink(const std::string& link) const;
    void DeleteItem(std::uint32_t id);
    void DeleteAllItems();
    std::size_t GetItemCount() const { return items_.size(); }

    // By the menu item a caller holds; each acts only on a button or picture item of its name.
    void ResyncItem(const MenuCore::MenuItemEditor& menu_item);
    void SetItemImageCache(const MenuCore::MenuItemEditor& menu_item, std::unique_ptr<PIPixmap> pixmap);
    bool SetItemThumbCache(const MenuCore::MenuItemEditor& menu_item, std::unique_ptr<PIPixmap> pixmap);
    /// The item makes its thumbnail from a copy of `frame`.
    bool SetItemThumbCacheFromFrame(const MenuCore::MenuItemEditor& menu_item, const PIPixmap& frame);

    /// The project's default shadow of effects.
    MenuCore::ShadowEditor GetDefaultShadow() const;
    /// Whether the program chain belongs to a Video CD or Super Video CD project.
    bool IsVideoCDProject() const;

    // Destination and pixmap.
    /// Throws QK_X code 1 for a size that no pixmap can have, keeping what it had.
    void SetDestSize(std::uint32_t width, std::uint32_t height);
    void EnsurePixmapContext(std::uint32_t width, std::uint32_t height);
    void SetPixmapContext(CompositorPixmapContext* context);
    void ReleasePixmapContext();
    bool HasOwnPixmapContext() const { return context_ != nullptr; }
    PiRect GetDestRect() const;
    /// The destination's size at the origin: the frame in which the items are laid out.
    PiRect GetDestFrame() const;
    std::uint32_t GetDestWidth() const { return width_; }
    std::uint32_t GetDestHeight() const { return height_; }
    RenderBot& GetBot() const { return *bot_; }

    // Layer switches: each tells every item and the clients.
    void SetVideoEnabled(bool enabled);
    void SetSubpictureEnabled(bool enabled);
    void SetHighlightEnabled(bool enabled);
    void SetUIOverlayEnabled(bool enabled);
    void SetFullContrast(bool full);
    bool IsVideoEnabled() const { return video_enabled_; }
    bool IsSubpictureEnabled() const { return subpicture_enabled_; }
    bool IsHighlightEnabled() const { return highlight_enabled_; }
    bool IsUIOverlayEnabled() const { return ui_overlay_enabled_; }
    bool IsFullContrast() const { return full_contrast_; }
    bool AreShadowsEnabled() const { return shadows_enabled_; }
    void SetSuppressCDSubpictures(bool suppress) { suppress_cd_subpictures_ = suppress; }
    void SetMinItemSize(PiSize size) { min_item_size_ = size; }
    PiSize GetMinItemSize() const { return min_item_size_; }
    long GetDisplaySetting() const { return display_setting_; }
    std::uint32_t GetId() const { return id_; }

    // The region to draw again.
    void Invalidate(const PiRect& rect);
    void InvalidateItemRect(const PiFRect& rect);
    /// The rectangle of an item, with what its shadow may cover.
    void InvalidateItemArea(const PiRect& rect);
    void InvalidateItem(const CompositorItem& item);
    void ClearDirty();
    const PiRect& GetDirtyRegion() const { return dirty_region_; }
    bool NeedsRedraw() const { return needs_redraw_; }
    void SetNeedsRedraw() { needs_redraw_ = true; }
    void FillRect(const PiRect& rect, float depth);

protected:
    void Register();
    void UnRegister();
    /// Makes the item of `kind`, which `CreateItem` has checked.
    virtual std::unique_ptr<CompositorItem> ConstructItem(std::uint32_t kind, std::uint32_t id);
    void UpdateItems();

private:
    PiRect DrawItemsInRect(const PiRect& rect);
    void DrawAllItems();
    std::vector<CompositorItem*> SortedItems() const;
    void DrawPasses(const std::vector<CompositorItem*>& items, const PiFRect* within);
    /// The clear that was noted while clears were held, if one was.
    void MakeDueClear();
    void Fill(const PiRect& rect, float depth);
    void PreserveCaches(bool thumbs_only);
    static std::string CacheKey(const CompositorItem& item);
    bool IsMenuOrPGC(const EditorBase* editor) const;
    bool IsItemArray(const EditorBase* editor) const;
    template <typename Set>
    void ForEachItem(Set set);

    CompositorPixmapContext* context_ = nullptr;
    std::unique_ptr<MenuCore::MenuEditor> menu_;
    std::unique_ptr<PGCEditor> pgc_;
    bool registered_ = false;
    std::list<CompositorRegistrant*> clients_;
    bool structure_changed_ = false;
    bool dirty_ = false;
    std::map<std::uint32_t, std::unique_ptr<CompositorItem>> items_;
    std::map<std::string, std::unique_ptr<PreservedCaches>> preserved_;
    std::uint32_t item_counter_ = 0;
    PiSize min_item_size_{1, 1};
    RenderBot* bot_;
    bool video_enabled_ = true;
    bool subpicture_enabled_ = false;
    bool highlight_enabled_ = false;
    bool ui_overlay_enabled_ = false;
    bool full_contrast_ = false;
    bool shadows_enabled_ = true;
    bool suppress_cd_subpictures_ = false;
    long display_setting_ = 1;
    std::uint32_t id_;
    bool needs_redraw_ = true;
    bool clears_held_ = false;
    bool clear_due_ = false;
    std::uint32_t width_ = frame_size::kFullWidth;
    std::uint32_t height_ = frame_size::kNTSCHeight;
    PiRect dirty_region_;
    long origin_x_ = 0;
    long origin_y_ = 0;

protected:
    /// Lets tests start the item ids elsewhere.
    void SetItemCounter(std::uint32_t counter) { item_counter_ = counter; }
};

}  // namespace DidedCompositor
