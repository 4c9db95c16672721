#include "model/menus/model/menu_editor.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/editors/editor_algorithms.h"
#include "core/editors/editor_prototype.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/frame_sizes.h"
#include "core/undo/action.h"
#include "core/util/string_utils.h"
#include "core/util/truncate.h"
#include "model/menus/values/shadow_editor.h"
#include "model/project/root/action_types.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "schema/menu_core/defaults_effects.h"

namespace MenuCore {
namespace {

const EditorPrototypes<MenuEditor> kPrototypes;

constexpr PiRect kDefaultItemBounds{0, 0, 32, 32};

constinit PiRect monitor_rectangle{0, 0, frame_size::kFullWidth, frame_size::kNTSCHeight};

MenuItemEditor FindByLabel(const MenuItemArray& items, const std::string& label) {
    return FirstIf(
        items, [&](const MenuItemEditor& item) { return StringUtils::EqualNoCase(item.GetLabel(), label); });
}

template <class Layer>
bool Moves(const Layer& layer) {
    return layer.GetOn() && layer.GetIsMotion();
}

}  // namespace

std::unique_ptr<AVTreeCacheBase> MenuEditorCache::Clone() const {
    auto clone = std::make_unique<MenuEditorCache>();
    if (image) clone->image = image->Clone();
    return clone;
}

SFEditor MenuEditor::GetParent() const { return ParentAs<SFEditor>(); }

PiRect MenuEditor::GetMonitorRectangle() { return monitor_rectangle; }
void MenuEditor::SetMonitorRectangle(const PiRect& monitor) { monitor_rectangle = monitor; }

eAspectRatioType MenuEditor::GetAspectRatio() const {
    const eAspectRatioType stored = GetVorodo_AspectRatio();
    return stored == eAspectRatioType::Square ? eAspectRatioType::Standard : stored;
}

bool MenuEditor::HasMenuItemLabel(const std::string& label) const {
    return FindByLabel(GetMenuItemArray(), label).IsValid();
}

MenuItemEditor MenuEditor::GetMenuItemByLabel(const std::string& label) const {
    const MenuItemEditor item = FindByLabel(GetMenuItemArray(), label);
    if (!item.IsValid()) QK_X::ThrowDVDErr(msg::kInternalSoftwareError);
    return item;
}

MenuItemEditor MenuEditor::CreateMenuItem(const PiRect& bounds, bool with_defaults) const {
    AVUndo::Action action(*this, ActionType::kCreateMenuItem);
    const MenuItemEditor item = GetMenuItemArray().Append();
    item.Select();
    item.SetBounds(bounds == PiRect() ? kDefaultItemBounds : bounds);
    if (with_defaults) {
        item.GetShadowLayer().SetParameters(GetDefaults().GetShadow());
        item.GetShadowLayer().SetOn(true);
    }
    action.End();
    return item;
}

MenuItemEditor MenuEditor::CreateMenuItem(PiPoint position, PiSize size, bool with_defaults) const {
    const PiSize video = RootAs<ZREditor>().GetZROverview().GetFrameSize();
    const PiRect monitor = GetMonitorRectangle();
    const PiFSize scaled = PiFSize(size.width, size.height) * PiFSize(monitor.width, monitor.height) /
                           PiFSize(video.width, video.height);
    const double width = std::max<double>(scaled.width, MenuItemEditor::kMenuItemMinSize.width);
    const double height = std::max<double>(scaled.height, MenuItemEditor::kMenuItemMinSize.height);
    const PiPoint corner{TruncateTo<std::int32_t>(position.x + width),
                         TruncateTo<std::int32_t>(position.y + height)};
    return CreateMenuItem(PiRect::FromEdgePoints(position, corner), with_defaults);
}

void MenuEditor::DeleteMenuItem(std::uint32_t index) const {
    if (index >= GetMenuItemCount())
        throw std::range_error("MenuEditor::DeleteMenuItem - button index of range");
    AVUndo::Action action(*this, ActionType::kDeleteMenuItem);
    GetMenuItemArray().Delete(index);
    action.End();
}

void MenuEditor::SelectAllItems(bool selected) const {
    const MenuItemArray items = GetMenuItemArray();
    for (std::uint32_t index = 1; index < items.Size(); ++index) {
        if (const MenuItemEditor item = items[index]; item.IsVisible()) item.SetSelected(selected);
    }
}

void MenuEditor::RippleButtonNumbers() const {
    std::vector<MenuItemEditor> buttons = GetMenuItemArray().CollectNumberedButtons();
    std::ranges::stable_sort(buttons, {}, &MenuItemEditor::GetButtonNumber);
    std::uint32_t number = 0;
    for (const MenuItemEditor& button : buttons) button.GetHLILayer().SetButtonNumber(++number);
}

MenuItemEditor MenuEditor::FindButton(std::uint32_t number) const {
    return GetMenuItemArray().FindItemByButtonNumber(number);
}

bool MenuEditor::Setup() const {
    const MenuItemEditor background = CreateMenuItem(GetMonitorRectangle(), /*with_defaults=*/false);
    background.SetSelected(false);
    background.SetLocked(true);
    return true;
}

bool MenuEditor::ChangeBackground(const std::string& sf_name, std::uint32_t stream_id, double position,
                                  bool force) const {
    if (GetLocked() && !force) return false;

    AVUndo::Action action(*this, ActionType::kChangeMenuBackground);
    const MenuItemEditor background = GetBackground();
    background.SetBounds(GetMonitorRectangle());
    background.GetThumbLayer().SetStreamPos(position);

    const ImageLayerEditor image = background.GetImageLayer();
    image.GetStreamRef().SetSFRef(sf_name);
    image.GetStreamRef().SetStreamID(stream_id);
    image.GetSubRect().SetRect(BasisRect::kUnityDoubleRect);
    image.SetOn(true);

    background.RaiseNotifyID();
    action.End();
    return true;
}

void MenuEditor::ClearBackground() const {
    AVUndo::Action action(*this, ActionType::kChangeMenuBackground);
    const MenuItemEditor background = GetBackground();
    background.GetImageLayer().Clear();
    background.GetThumbLayer().Clear();
    action.End();
}

bool MenuEditor::IsMotionBackgroundEnabled() const { return Moves(GetBackground().GetImageLayer()); }

bool MenuEditor::HasMotionThumbnail() const {
    return AnyOf(GetMenuItemArray(), [](const MenuItemEditor& item) { return Moves(item.GetThumbLayer()); });
}

void MenuEditor::SetThumbnailsMotion(bool motion) const {
    for (const MenuItemEditor& item : GetMenuItemArray()) {
        if (item.IsThumbLayerOn()) item.GetThumbLayer().SetIsMotion(motion);
    }
}

bool MenuEditor::UsesSessionFile(const std::string& name) const {
    return AnyOf(GetMenuItemArray(),
                 [&](const MenuItemEditor& item) { return item.ReferencesSession(name); });
}

SessionNames MenuEditor::CollectReferencedSessions() const {
    SessionNames names;
    for (const MenuItemEditor& item : GetMenuItemArray()) names.merge(item.GetReferencedSessions());
    return names;
}

void MenuEditor::MapReferencedSessions(const SessionNameMap& names) const {
    for (const MenuItemEditor& item : GetMenuItemArray()) item.MapReferencedSessions(names);
}

std::unique_ptr<ZizovavImageContainer> MenuEditor::SetZizovavImage(
    std::unique_ptr<ZizovavImageContainer> image) const {
    return std::exchange(GetMenuEditorCache().image, std::move(image));
}

}  // namespace MenuCore
