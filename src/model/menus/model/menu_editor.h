#pragma once

#include "model/menus/model/collected_buttons.h"
#include "model/menus/model/menu_item_array.h"
#include "schema/menu_core/menu.h"

class SFEditor;

namespace MenuCore {

/// The layered artwork that the host has opened for a menu.
struct MenuEditorCache : AVUndo::ClientCache {
    std::unique_ptr<AVTreeCacheBase> Clone() const override;

    std::unique_ptr<ZizovavImageContainer> image;
};

/// A menu: a background, which is item 0, and the items on top of it. For the program chain that plays it,
/// see `MenuCoreMacros`.
class MenuEditor : public MenuEditorBase {
public:
    using MenuEditorBase::MenuEditorBase;

    /// The session-file entry that holds the menu.
    SFEditor GetParent() const;

    // The pixels in which items are placed, for all menus of the process; at first 720 x 480.
    static PiRect GetMonitorRectangle();
    static void SetMonitorRectangle(const PiRect& monitor);
    static constexpr ViewSwitches GetViewSwitches() { return {}; }

    eAspectRatioType GetAspectRatio() const;
    void SetAspectRatio(eAspectRatioType aspect) const { SetVorodo_AspectRatio(aspect); }

    // Items. None of these enters groups.

    std::uint32_t GetMenuItemCount() const { return GetMenuItemArray().Size(); }
    MenuItemEditor GetMenuItem(std::uint32_t index) const { return GetMenuItemArray().Get(index); }
    /// An invalid editor when no item has that name.
    MenuItemEditor GetMenuItem(const std::string& name) const { return GetMenuItemArray().Get(name); }
    // Labels are compared ignoring case. Getting one that no item has throws.
    bool HasMenuItemLabel(const std::string& label) const;
    MenuItemEditor GetMenuItemByLabel(const std::string& label) const;

    /// Appends an item and selects it. `with_defaults` gives it the menu's default shadow.
    MenuItemEditor CreateMenuItem(const PiRect& bounds, bool with_defaults) const;
    /// `position` is in pixels of the monitor rectangle, but `size` in those of the project's video.
    MenuItemEditor CreateMenuItem(PiPoint position, PiSize size, bool with_defaults) const;
    /// The other buttons keep their numbers. Nothing protects the background.
    void DeleteMenuItem(std::uint32_t index) const;
    /// The visible items, but for the background.
    void SelectAllItems(bool selected) const;

    // Buttons: see `MenuItemArray::WalkWithGroups` for the items that count.

    CollectedButtons CollectButtons() const { return CollectedButtons(GetMenuItemArray()); }
    /// Closes the gaps in the stored numbers.
    void RippleButtonNumbers() const;
    std::uint32_t GetHighestButtonNumber() const { return GetMenuItemArray().GetHighestButtonNumber(); }
    MenuItemEditor FindButton(std::uint32_t number) const;

    // The background.

    /// Gives a new menu its background item. Always true.
    bool Setup() const;
    MenuItemEditor GetBackground() const { return GetMenuItem(0); }
    /// Shows the stream's picture at `position` seconds. False when the menu is locked and not forced.
    bool ChangeBackground(const std::string& sf_name, std::uint32_t stream_id, double position,
                          bool force) const;
    void ClearBackground() const;

    // Motion. A layer that is off does not move.

    bool IsMotionBackgroundEnabled() const;
    void EnableMotionBackground(bool enable) const { GetBackground().GetImageLayer().SetIsMotion(enable); }
    bool HasMotionThumbnail() const;
    void SetThumbnailsMotion(bool motion) const;
    bool IsMotionMenu() const { return IsMotionBackgroundEnabled() || HasMotionThumbnail(); }

    // The session-file entries that the items use, as `MenuItemEditor` tells them. Groups are not entered.

    bool UsesSessionFile(const std::string& name) const;
    SessionNames CollectReferencedSessions() const;
    void MapReferencedSessions(const SessionNameMap& names) const;

    // The artwork; null without. These throw for a menu that keeps the map of a template in its place.

    MenuEditorCache& GetMenuEditorCache() const { return ClientCacheAs<MenuEditorCache>(); }
    ZizovavImageContainer* GetZizovavImage() const { return GetMenuEditorCache().image.get(); }
    /// Hands back the artwork that the menu had.
    std::unique_ptr<ZizovavImageContainer> SetZizovavImage(
        std::unique_ptr<ZizovavImageContainer> image) const;
};

}  // namespace MenuCore
