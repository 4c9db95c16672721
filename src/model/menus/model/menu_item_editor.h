#pragma once

#include <string_view>
#include <vector>

#include "core/undo/client_cache.h"
#include "model/menus/model/artwork.h"
#include "model/menus/model/selection_handle.h"
#include "model/menus/model/thumb_layer_editor.h"
#include "model/menus/values/font_editor.h"
#include "model/menus/values/sub_rect_editor.h"
#include "model/project/tracks/session_names.h"
#include "schema/deduva/stream_ref.h"
#include "schema/menu_core/hli_layer.h"
#include "schema/menu_core/image_layer.h"
#include "schema/menu_core/menu_item.h"
#include "schema/menu_core/shadow_layer.h"
#include "schema/menu_core/subpicture_layer.h"
#include "schema/menu_core/text_layer.h"

class ZREditor;

namespace MenuCore {

class MenuEditor;

/// The `ButtonNumber` of an item that has none yet.
inline constexpr std::uint32_t kNoButtonNumber = 256;
/// In place of a neighbour's name, leaves that arrow key to automatic routing.
inline constexpr std::string_view kAutomaticNeighbor = "auto";

/// The kinds of layer that menus show.
struct ViewSwitches {
    bool picture = true;
    bool subpicture = true;
    bool highlight = true;
};

/// Where an item came from in the layered artwork.
struct MenuItemEditorCache : AVUndo::ClientCache {
    std::unique_ptr<AVTreeCacheBase> Clone() const override;

    ZizovavObject* object = nullptr;
    std::uint32_t layer_number = 0;
};

/// A picture, text, thumbnail or button of a menu, or a group of such items.
///
/// Its rectangle is stored in fractions of the menu's frame, and those of its layers in fractions of its own.
class MenuItemEditor : public MenuItemEditorBase {
public:
    // In pixels. An item gets more handles as it reaches each of the last two sizes.
    static constexpr PiSize kMenuItemMinSize{6, 6};
    static constexpr PiSize kHandleSize{6, 6};
    static constexpr PiSize kHandleMinSize{18, 18};
    static constexpr PiSize kHandleMidSize{28, 28};

    /// Accepts the buttons.
    struct HasHLIMenuItem {
        bool operator()(const MenuItemEditor& item) const { return item.HasHLI(); }
    };

    using MenuItemEditorBase::MenuItemEditorBase;

    MenuItemArray GetParent() const;
    /// `std::bad_cast` for an item in a group.
    MenuEditor GetMenuEditor() const;
    ZREditor GetZREditor() const;

    /// Whether it is a button: whether it has a command to run.
    bool HasHLI() const;
    std::uint32_t GetButtonNumber() const { return GetHLILayer().GetButtonNumber(); }
    /// Where the first jump of its commands leads: 0, or 1 when it has no jump.
    int GetButtonDestination(std::string& pgc, std::string& sub_destination) const;
    bool HasGroup() const;
    /// Whether it is enabled and has anything to show.
    bool IsVisible() const;
    bool IsImageLayerOn() const { return GetImageLayer().GetOn(); }
    bool IsSubpictureLayerOn() const { return GetSubpictureLayer().GetOn(); }
    bool IsTextLayerOn() const { return GetTextLayer().GetOn(); }
    bool IsThumbLayerOn() const { return GetThumbLayer().GetOn(); }
    static ViewSwitches GetViewSwitches();

    /// Tells the compositor that the item must be drawn again.
    void RaiseNotifyID() const { SetNotifyID(GetNotifyID() + 1); }
    // These three do so when they change the value.
    void SetDisabled(bool disabled) const;
    void SetSelected(bool selected) const;
    void SetShadowLayerOn(bool on) const;

    void SetLocked(bool locked) const;
    /// Unless it is selected already, makes it the only selected one among the visible items of its array.
    void Select() const;

    // Text. With the text layer off there is none; a locked item refuses changes.

    std::u16string GetText() const;
    bool SetText(const std::u16string& text) const;
    bool IsTextUserEdited() const;
    void SetTextUserEdited(bool edited) const;
    std::uint32_t GetTextAlignment() const { return GetTextLayer().GetTextAlignment(); }
    FontEditor::Properties GetTextFontProperties() const { return GetTextLayer().GetFont().GetProperties(); }
    HSLEditor GetTextFontColor() const { return GetTextLayer().GetFont().GetColor(); }

    // Geometry. Without a frame, pixels are those of the monitor rectangle and the item must not be in a
    // group. The setters write nothing and return false for a locked item, or for a frame without area.

    PiRect GetBounds() const;
    PiRect GetBounds(const PiRect& frame, PiSize minimum = kMenuItemMinSize) const;
    // Both shrink and move the rectangle until it lies within the frame.
    bool SetBounds(const PiRect& pixels) const;
    bool SetBounds(const PiRect& pixels, const PiRect& frame) const;
    PiDRect GetNormalisedBounds() const { return GetBoundsEditor().GetRect(); }
    bool SetNormalisedBounds(const PiDRect& fractions) const;

    PiRect GetImageLayerBounds(const PiRect& frame) const;
    PiRect GetTextLayerBounds(const PiRect& frame) const;
    PiRect GetThumbLayerBounds(const PiRect& frame) const;
    PiRect GetSubpictureLayerBounds(const PiRect& frame) const;

    /// As many as there is room for; none unless the item is selected.
    std::vector<SelectionHandle> GetSelectionHandles(PiSize minimum = kMenuItemMinSize) const;
    std::vector<SelectionHandle> GetSelectionHandles(const PiRect& frame, PiSize minimum) const;
    /// Inside `rect`; empty for a value that names no position.
    static PiRect GetHandleRect(const PiRect& rect, HandlePosition position);

    // The session-file entries of the picture, the subpicture and the thumbnail's mask, where these are on.

    /// False for a disabled item, which the other two treat like any other.
    bool ReferencesSession(const std::string& name) const;
    SessionNames GetReferencedSessions() const;
    void MapReferencedSessions(const SessionNameMap& names) const;

    // Kept for the host while the project is open; neither saved nor undone.

    MenuItemEditorCache& GetCache() const { return ClientCacheAs<MenuItemEditorCache>(); }
    ZizovavObject* GetZizovavObject() const { return GetCache().object; }
    void SetZizovavObject(ZizovavObject* object) const { GetCache().object = object; }
    std::uint32_t getLayerNumber() const { return GetCache().layer_number; }
    void setLayerNumber(std::uint32_t number) const { GetCache().layer_number = number; }
};

}  // namespace MenuCore
