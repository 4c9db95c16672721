#include "model/menus/model/menu_item_editor.h"

#include "core/editors/editor_prototype.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/navigation/command_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/tracks/stream_refs.h"

namespace MenuCore {
namespace {

const EditorPrototypes<MenuItemEditor> kPrototypes;

/// The references that are set, of the layers that are on.
std::vector<StreamRefEditor> StreamRefsOf(const MenuItemEditor& item) {
    std::vector<StreamRefEditor> refs;
    if (item.IsImageLayerOn()) refs.push_back(item.GetImageLayer().GetStreamRef());
    if (item.IsSubpictureLayerOn()) refs.push_back(item.GetSubpictureLayer().GetStreamRef());
    if (const ThumbLayerEditor thumb = item.GetThumbLayer(); thumb.GetOn() && thumb.HasAlphaMask()) {
        refs.push_back(thumb.GetAlphaMask().GetStreamRef());
    }
    std::erase_if(refs, [](const StreamRefEditor& ref) { return ref.GetSFRef().empty(); });
    return refs;
}

}  // namespace

std::unique_ptr<AVTreeCacheBase> MenuItemEditorCache::Clone() const {
    return std::make_unique<MenuItemEditorCache>(*this);
}

MenuItemArray MenuItemEditor::GetParent() const { return ParentAs<MenuItemArray>(); }
MenuEditor MenuItemEditor::GetMenuEditor() const { return GetParent().GetParent(); }
ZREditor MenuItemEditor::GetZREditor() const { return RootAs<ZREditor>(); }

bool MenuItemEditor::HasHLI() const { return !GetHLILayer().FindHLICommandArray().Empty(); }
bool MenuItemEditor::HasGroup() const { return !FindGroupedItem().Empty(); }

bool MenuItemEditor::IsVisible() const {
    if (GetDisabled()) return false;
    const ViewSwitches show = GetViewSwitches();
    return (show.picture && (IsImageLayerOn() || IsTextLayerOn() || IsThumbLayerOn())) ||
           (show.subpicture && IsSubpictureLayerOn()) || (show.highlight && HasHLI());
}

ViewSwitches MenuItemEditor::GetViewSwitches() { return MenuEditor::GetViewSwitches(); }

void MenuItemEditor::SetDisabled(bool disabled) const {
    if (disabled != GetDisabled()) RaiseNotifyID();
    MenuItemEditorBase::SetDisabled(disabled);
}

void MenuItemEditor::SetSelected(bool selected) const {
    if (selected == GetSelected()) return;
    MenuItemEditorBase::SetSelected(selected);
    RaiseNotifyID();
}

void MenuItemEditor::SetShadowLayerOn(bool on) const {
    const ShadowLayerEditor shadow = GetShadowLayer();
    if (on == shadow.GetOn()) return;
    shadow.SetOn(on);
    RaiseNotifyID();
}

void MenuItemEditor::SetLocked(bool locked) const {
    if (locked != GetLocked()) MenuItemEditorBase::SetLocked(locked);
}

void MenuItemEditor::Select() const {
    if (GetSelected()) return;
    if (Node()->Parent()) GetParent().DeselectVisibleItems();
    SetSelected(true);
}

std::u16string MenuItemEditor::GetText() const {
    return IsTextLayerOn() ? GetTextLayer().GetText() : std::u16string();
}

bool MenuItemEditor::SetText(const std::u16string& text) const {
    if (GetLocked()) return false;
    GetTextLayer().SetText(text);
    return true;
}

bool MenuItemEditor::IsTextUserEdited() const { return IsTextLayerOn() && GetTextLayer().GetUserEdited(); }

void MenuItemEditor::SetTextUserEdited(bool edited) const {
    if (!GetLocked()) GetTextLayer().SetUserEdited(edited);
}

bool MenuItemEditor::ReferencesSession(const std::string& name) const {
    return !GetDisabled() && GetReferencedSessions().contains(name);
}

SessionNames MenuItemEditor::GetReferencedSessions() const { return SessionNamesOf(StreamRefsOf(*this)); }

void MenuItemEditor::MapReferencedSessions(const SessionNameMap& names) const {
    MapSessionNames(StreamRefsOf(*this), names);
}

}  // namespace MenuCore
