#include "model/menus/model/menu_core_macros.h"

#include <exception>
#include <optional>

#include "core/editors/editor_algorithms.h"
#include "core/media/stream_class.h"
#include "core/undo/action.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/model/menu_item_array.h"
#include "model/menus/values/frame_mapper.h"
#include "model/menus/values/rect_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/action_types.h"
#include "model/project/root/project_check.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/session_files/sf_set.h"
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

/// The frame of the background layer of the layered artwork that holds the stream, whose canvas the
/// artwork's other layers lie on; none for a stream of other media.
std::optional<PiRect> ArtworkCanvasOf(const ZREditor& root, const StreamRefEditor& ref) {
    const SFEditor entry = root.GetSF(ref.GetSFRef());
    if (!entry.IsValid() || !entry.HasStreamID(ref.GetStreamID())) return std::nullopt;
    const auto is_layer = [](const Stream::StreamInfoEditor& info) {
        return info.GetStreamClassType() == Stream::eStreamClassStillPSD;
    };
    if (!is_layer(entry.GetStreamByID(ref.GetStreamID()).GetStreamInfo())) return std::nullopt;
    std::optional<PiRect> canvas;
    for (std::uint32_t index = 0; index < entry.GetSFStreamCount(); ++index) {
        const Stream::StreamInfoEditor info = entry.GetSFStream(index).GetStreamInfo();
        if (is_layer(info) && info.IsBackground()) canvas = info.GetFrameRect().GetRect();
    }
    return canvas;
}

/// The subpicture's frame in fractions of `canvas`; the whole item where the canvas has no size.
PiDRect PlaceOn(const PiRect& subpicture, const PiRect& canvas) {
    const FrameMapper mapper(canvas, MenuItemEditor::kMenuItemMinSize);
    return mapper.CanNormalise() ? mapper.NormaliseRect(PiDRect::FromPiRect(subpicture))
                                 : BasisRect::kUnityDoubleRect;
}

/// Where the subpicture of `item`, the background of its menu, lies in fractions of the item: a layer of
/// layered artwork as it lies on the artwork's canvas, any other subpicture as on the background's picture;
/// the whole item where nothing gives its place.
PiDRect PlaceSubpicture(const MenuItemEditor& item) {
    const StreamRefEditor picture = item.GetImageLayer().GetStreamRef();
    if (picture.GetSFRef().empty()) return BasisRect::kUnityDoubleRect;

    const ZREditor root = item.GetZREditor();
    const StreamRefEditor shape = item.GetSubpictureLayer().GetStreamRef();
    // A layer of the template lies where it lies on the template's canvas, whatever picture the menu shows
    // behind it: one of another size, fitted to the frame, would move it, and a small one far outside it.
    return PlaceOn(FrameRectOf(root, shape),
                   ArtworkCanvasOf(root, shape).value_or(FrameRectOf(root, picture)));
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

void FitBackgroundSubpictures(const ZREditor& root) {
    const auto sessions = root.GetSFSetSansUndo();
    for (std::uint32_t index = 0; index < sessions.Size(); ++index) {
        try {
            // A session that is no tree of fields is damage, which the checks refuse.
            const SFEditor entry = sessions.Get(index);
            // Read without making what is not there, so that a project opened as it stands is saved so.
            if (!entry.GetIsMenu()) continue;
            const MenuCore::MenuItemArray items = entry.FindMenuEditor().FindMenuItemArray();
            if (items.Size() == 0) continue;
            const MenuItemEditor background = items.Get(0);
            const PiDRect saved = background.FindSubpictureLayer().FindSubRect().GetRect();
            if (project_check::IsLayerWithinReach(saved)) continue;
            // Only the place that such a menu was saved with, the layer's frame in the pixels of the picture
            // behind the menu: any other is damage, which the checks refuse.
            const PiRect picture = FrameRectOf(root, background.GetImageLayer().GetStreamRef());
            if (saved != PlaceOn(FrameRectOf(root, background.GetSubpictureLayer().GetStreamRef()), picture))
                continue;
            const PiDRect placed = PlaceSubpicture(background);
            if (project_check::IsLayerWithinReach(placed))
                background.GetSubpictureLayer().GetSubRect().SetRect(placed);
        } catch (const std::exception&) {
            // What cannot be placed again is left for the checks of the project's fields to refuse.
        }
    }
}

}  // namespace MenuCoreMacros
