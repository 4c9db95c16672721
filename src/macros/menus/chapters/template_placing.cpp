#include "macros/menus/chapters/template_placing.h"

#include <algorithm>
#include <optional>
#include <string>

#include "model/menus/model/jump_source.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/templates/labels.h"
#include "model/menus/values/picture_fit.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "sessions/basic_session_file_mgr.h"

namespace Deduva {
namespace {

using MenuTemplate::Keyword;

// Where a button's picture lies in a shape that holds its label too: the top of it, with room below for the
// label. Left, top, right and bottom, as fractions of the shape.
constexpr PiDRect kThumbnailAboveLabel{0.5 - 60.0 / 180, 5.0 / 128, 0.5 + 60.0 / 180, 85.0 / 128};
// A rectangle whose sides differ by less than this share is taken as of the frame's shape already.
constexpr double kShapeSlack = 1e-9;
// A layer that shows the whole of its picture.
constexpr PiDRect kWholePicture{0.0, 0.0, 1.0, 1.0};

bool IsSlotOf(const MenuCore::MenuItemEditor& item, const MenuTemplate::ParsedLabel& slot) {
    if (item.GetDisabled()) return false;
    const MenuTemplate::ParsedLabel label = MenuTemplate::ParseLabel(item.GetLabel());
    return label.keyword == slot.keyword && label.number == slot.number && !label.flags.IsLink();
}

bool Overlap(const PiDRect& a, const PiDRect& b) {
    return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

/// Where in its button (as fractions of the button) the template means a slot's picture to lie: over a
/// picture of its own that the slot gives it, else in the top of a shape that holds the label too, else over
/// the whole shape.
struct ThumbnailPlace {
    PiDRect region;
    /// The slot's own picture, which the thumbnail lies over.
    std::optional<MenuCore::MenuItemEditor> picture;
};

ThumbnailPlace PlaceThumbnail(const MenuCore::MenuEditor& menu, const MenuCore::MenuItemEditor& button,
                              const MenuTemplate::ParsedLabel& slot) {
    const PiDRect shape = button.GetNormalisedBounds();
    bool label_inside = false;
    for (const MenuCore::MenuItemEditor& item : menu.GetMenuItemArray()) {
        if (!IsSlotOf(item, slot)) continue;
        const PiDRect bounds = item.GetNormalisedBounds();
        if (MenuTemplate::ParseLabel(item.GetLabel()).flags.IsText()) {
            label_inside = label_inside || Overlap(bounds, shape);
        } else if (item.IsImageLayerOn() && !bounds.IsEmpty() && !shape.IsEmpty()) {
            return {{(bounds.x - shape.x) / shape.width, (bounds.y - shape.y) / shape.height,
                     (bounds.Right() - shape.x) / shape.width, (bounds.Bottom() - shape.y) / shape.height},
                    item};
        }
    }
    return {label_inside ? kThumbnailAboveLabel : kWholePicture, std::nullopt};
}

/// The largest rectangle of `shape`, centred in `region` of `button`: a picture of that shape shown there
/// keeps its proportions. Both are fractions, the region of the button and the button of the frame, and the
/// shape is width over height in fractions of the frame, so that 1 is the frame's own shape.
PiDRect FitShape(const PiDRect& region, const PiDRect& button, double shape) {
    const double width = region.width * button.width;
    const double height = region.height * button.height * shape;
    PiDRect fitted = region;
    if (width > height * (1 + kShapeSlack)) {
        fitted.width = height / button.width;
        fitted.x += (region.width - fitted.width) / 2;
    } else if (height > width * (1 + kShapeSlack)) {
        fitted.height = width / shape / button.height;
        fitted.y += (region.height - fitted.height) / 2;
    }
    return fitted;
}

// The page links, whose layers are pictures of their own.
constexpr Keyword kPageLinks[] = {Keyword::Next, Keyword::Previous, Keyword::GoUp, Keyword::Root};

/// Width over height of a television picture as it is shown.
double ShownShape(bool wide) { return wide ? 16.0 / 9 : 4.0 / 3; }

/// The template's canvas: the size of its background layer.
PiSize CanvasSize(const ImportedStreams& layers) {
    for (const DVDStream& layer : layers.descriptions)
        if (layer.GetStreamInfo().IsBackground())
            return {layer.GetStreamInfo().GetHSize(), layer.GetStreamInfo().GetVSize()};
    return {};
}

/// Where a picture of `size` lies on the menu, in the menu's pixels, as a background is shown: the whole
/// frame, or between bands for a picture of another shape.
PiRect BackgroundPlace(const MenuCore::MenuEditor& menu, PiSize size) {
    const PiRect monitor = MenuCore::MenuEditor::GetMonitorRectangle();
    const bool wide = menu.GetAspectRatio() == eAspectRatioType::Wide;
    return FitMenuPicture(size, monitor.GetSize(), wide ? kWideShownShape : kStandardShownShape);
}

/// Where the template's canvas lies on the menu, in the menu's pixels.
PiRect CanvasPlace(const MenuCore::MenuEditor& menu, const ImportedStreams& layers) {
    return BackgroundPlace(menu, CanvasSize(layers));
}

}  // namespace

PiDRect PictureArea(const MenuCore::MenuEditor& menu) {
    const MenuCore::MenuItemEditor background = menu.GetBackground();
    if (!background.IsValid()) return kWholeFrame;
    // Read without making what is not there: a menu of an older project is saved as it was opened.
    const MenuCore::ImageLayerEditor image = background.FindImageLayer();
    if (!image.IsValid() || !image.GetOn()) return kWholeFrame;
    const StreamRefEditor shown = image.FindStreamRef();
    if (!shown.IsValid() || shown.GetSFRef().empty()) return kWholeFrame;
    const SFEditor session = background.GetZREditor().GetSF(shown.GetSFRef());
    if (!session.IsValid()) return kWholeFrame;
    const Stream::StreamInfoEditor info =
        session.GetStreamByID(static_cast<std::uint32_t>(shown.GetStreamID())).GetStreamInfo();
    // A film or a photo behind the menu fills the frame as the menus have always laid it out.
    if (!info.IsValid() || info.GetStreamClassType() != Stream::eStreamClassStillPSD) return kWholeFrame;
    const PiRect monitor = MenuCore::MenuEditor::GetMonitorRectangle();
    const PiRect place = BackgroundPlace(menu, {info.GetHSize(), info.GetVSize()});
    if (place == monitor) return kWholeFrame;
    return {static_cast<double>(place.x) / monitor.width, static_cast<double>(place.y) / monitor.height,
            static_cast<double>(place.Right()) / monitor.width,
            static_cast<double>(place.Bottom()) / monitor.height};
}

bool IsWideStream(const ZREditor& project, const std::string& session, std::uint32_t stream_id) {
    BasicSessionFileMgr stream(project, session, stream_id);
    return stream.GetStream().GetStreamInfo().GetAspectRatio() == eAspectRatioType::Wide;
}

std::int32_t TemplateLines(const MenuCore::MenuEditor& menu, const ImportedStreams& layers) {
    const PiRect place = CanvasPlace(menu, layers);
    if (place.height < 1) return 0;
    return CanvasSize(layers).height * MenuCore::MenuEditor::GetMonitorRectangle().height / place.height;
}

/// Every layer of the template lies on the menu as its canvas does: scaled with it to the frame, and for a
/// canvas of another shape, between the bands of its background.
void ScaleToFrame(const MenuCore::MenuEditor& menu, const ImportedStreams& layers) {
    const PiSize canvas = CanvasSize(layers);
    if (canvas.width < 1 || canvas.height < 1) return;
    const PiRect monitor = MenuCore::MenuEditor::GetMonitorRectangle();
    const PiRect place = CanvasPlace(menu, layers);
    // Item bounds are fractions of the canvas, as the layers were read, and become fractions of the menu.
    const double across = static_cast<double>(place.width) / monitor.width;
    const double down = static_cast<double>(place.height) / monitor.height;
    const double left = static_cast<double>(place.x) / monitor.width;
    const double top = static_cast<double>(place.y) / monitor.height;
    const MenuCore::MenuItemArray items = menu.GetMenuItemArray();
    for (std::uint32_t index = 1; index < items.Size(); ++index) {
        const MenuCore::MenuItemEditor item = items.Get(index);
        const PiDRect bounds = item.GetNormalisedBounds();
        item.SetNormalisedBounds({left + bounds.x * across, top + bounds.y * down,
                                  left + bounds.Right() * across, top + bounds.Bottom() * down});
    }
}

void ShapePageLinks(const MenuCore::MenuEditor& menu) {
    if (menu.GetBackground().IsSubpictureLayerOn()) return;
    for (const MenuCore::MenuItemEditor& item : menu.GetMenuItemArray()) {
        const MenuTemplate::ParsedLabel label = MenuTemplate::ParseLabel(item.GetLabel());
        if (!label.flags.IsLink() || std::ranges::find(kPageLinks, label.keyword) == std::end(kPageLinks) ||
            item.IsSubpictureLayerOn() || !item.IsImageLayerOn())
            continue;
        const MenuCore::SubpictureLayerEditor shape = item.GetSubpictureLayer();
        shape.SetSource(MenuCore::eSubpictureSource::Fill);
        shape.GetSubRect().SetRect(item.GetImageLayer().GetSubRect().GetRect());
        shape.SetOn(true);
    }
}

void ShowThumbnails(const MenuCore::MenuEditor& menu) {
    const MenuCore::MenuItemArray items = menu.GetMenuItemArray();
    std::vector<MenuCore::MenuItemEditor> buttons;
    for (const MenuCore::MenuItemEditor& item : items) {
        const MenuTemplate::ParsedLabel label = MenuTemplate::ParseLabel(item.GetLabel());
        if (label.keyword == Keyword::Chapter && label.flags.IsLink()) buttons.push_back(item);
    }
    for (const MenuCore::MenuItemEditor& button : buttons) {
        const ThumbnailPlace place =
            PlaceThumbnail(menu, button, MenuTemplate::ParseLabel(button.GetLabel()));
        if (place.picture && place.picture->Index() > button.Index())
            items.Move(place.picture->Index(), button.Index());
        const MenuCore::ThumbLayerEditor thumb = button.GetThumbLayer();
        thumb.GetThumbRect().SetRect(FitShape(place.region, button.GetNormalisedBounds(), 1.0));
        thumb.SetOn(true);
    }
}

void ShapeThumbnails(const ZREditor& project) {
    for (const PGCEditor& pgc : project.GetPGCArray()) {
        if (!pgc.IsMenuPGC()) continue;
        const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
        if (!menu.IsValid()) continue;
        const double menu_shape = ShownShape(menu.GetAspectRatio() == eAspectRatioType::Wide);
        for (const MenuCore::MenuItemEditor& button : menu.GetMenuItemArray()) {
            const MenuTemplate::ParsedLabel label = MenuTemplate::ParseLabel(button.GetLabel());
            if (button.GetDisabled() || label.keyword != Keyword::Chapter || !label.flags.IsLink() ||
                !button.IsThumbLayerOn())
                continue;
            std::string session;
            std::uint32_t stream_id = 0;
            double time = 0;
            ResolveJumpSource(project, button.GetHLILayer().GetHLICommandArray(), 0, session, stream_id,
                              time);
            if (session.empty()) continue;
            const double shape = ShownShape(IsWideStream(project, session, stream_id)) / menu_shape;
            button.GetThumbLayer().GetThumbRect().SetRect(
                FitShape(PlaceThumbnail(menu, button, label).region, button.GetNormalisedBounds(), shape));
        }
    }
}

}  // namespace Deduva
