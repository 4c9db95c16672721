#include "model/menus/model/menu_core_macros.h"

#include <exception>

#include "core/editors/editor_algorithms.h"
#include "core/undo/action.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/values/frame_mapper.h"
#include "model/menus/values/rect_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/action_types.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "model/streams/session/stream_info_editor.h"

namespace MenuCoreMacros {
namespace {

using MenuCore::MenuEditor;
using MenuCore::MenuItemEditor;

PiRect FrameRectOf(const ZREditor& root, const StreamRefEditor& ref) {
    return root.GetSF(ref.GetSFRef())
        .GetStreamByID(ref.GetStreamID())
        .GetStreamInfo()
        .GetFrameRect()
        .GetRect();
}

/// Where the item's subpicture lies, in fractions of its picture.
PiDRect PlaceSubpicture(const MenuItemEditor& item) {
    const StreamRefEditor picture = item.GetImageLayer().GetStreamRef();
    if (picture.GetSFRef().empty()) return BasisRect::kUnityDoubleRect;

    const ZREditor root = item.GetZREditor();
    const PiRect subpicture = FrameRectOf(root, item.GetSubpictureLayer().GetStreamRef());
    const FrameMapper mapper(FrameRectOf(root, picture), MenuItemEditor::kMenuItemMinSize);
    return mapper.CanNormalise() ? mapper.NormaliseRect(PiDRect::FromPiRect(subpicture))
                                 : BasisRect::kUnityDoubleRect;
}

}  // namespace

MenuEditor GetMenuForPGC(const PGCEditor& pgc) {
    try {
        const StreamRefEditor played = pgc.GetFirstHLITrack().GetSegment(0).GetSegmentStreamRef();
        const SFEditor entry = pgc.GetZREditor().GetSF(played.GetSFRef());
        return entry.GetIsMenu() ? entry.GetMenuEditor() : MenuEditor();
    } catch (const std::exception&) {
        return {};
    }
}

PGCEditor GetPGCForMenu(const MenuEditor& menu) {
    try {
        return FirstIf(menu.RootAs<ZREditor>().GetPGCArray(),
                       [&](const PGCEditor& pgc) { return pgc.IsMenuPGC() && GetMenuForPGC(pgc) == menu; });
    } catch (const std::exception&) {
        return {};
    }
}

StreamReference GetMenuBackgroundStreamRef(const PGCEditor& pgc) {
    const StreamRefEditor picture = GetMenuForPGC(pgc).GetBackground().GetImageLayer().GetStreamRef();
    return {picture.GetSFRef(), picture.GetStreamID()};
}

std::uint32_t GetMenuCount(const ZREditor& root) { return root.GetPGCArray().MenuCount(); }

MenuEditor GetFirstMenu(const ZREditor& root) {
    const PGCEditor first = FirstIf(root.GetPGCArray(), &PGCEditor::IsMenuPGC);
    return first.IsValid() ? GetMenuForPGC(first) : MenuEditor();
}

bool SetMenuSubpicture(const MenuEditor& menu, const std::string& sf_name, std::uint32_t stream_id,
                       bool force) {
    if (menu.GetLocked() && !force) return false;

    AVUndo::Action action(menu, ActionType::kChangeMenuBackground);
    const MenuItemEditor background = menu.GetBackground();
    background.SetBounds(MenuEditor::GetMonitorRectangle());

    const MenuCore::SubpictureLayerEditor layer = background.GetSubpictureLayer();
    layer.GetStreamRef().SetSFRef(sf_name);
    layer.GetStreamRef().SetStreamID(stream_id);
    layer.SetSource(MenuCore::eSubpictureSource::Stream);
    layer.GetSubRect().SetRect(PlaceSubpicture(background));
    layer.SetOn(true);
    action.End();
    return true;
}

}  // namespace MenuCoreMacros
