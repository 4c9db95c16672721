#include "macros/menus/chapters/chapter_thumbnails.h"

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "core/errors/cancel_exception.h"
#include "core/errors/qk_x.h"
#include "core/util/tickler.h"
#include "decoders/av_decoders.h"
#include "decoders/decoders_maker.h"
#include "decoders/front/stream_frames.h"
#include "decoders/retrieval/frame_retrieval.h"
#include "macros/menus/chapters/page_chain.h"
#include "macros/menus/menu_streams.h"
#include "model/menus/templates/labels.h"
#include "model/project/cache/dided_cache_editor.h"
#include "model/project/navigation/remote_command_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "pixmap/win_pixmap.h"
#include "render/compositor/compositor_mgr.h"
#include "render/compositor/menu_compositor.h"
#include "sessions/segment_stream.h"

namespace Deduva {
namespace {

struct ChosenThumb {
    std::unique_ptr<PIPixmap> picture;
    double time = 0.0;  ///< Seconds into the stream of the picture chosen.
};

/// The stream that a movie's thumbnails show, and the decoders that show it.
struct ThumbSource {
    BasicSessionFileMgr stream;
    std::unique_ptr<CAVDecoders> decoders = MakeDecoders();
    DidedCacheEditor cache;  ///< None: chapter thumbnails are not kept.
};

// A bright picture near `time` seconds into the segment's stream.
ChosenThumb FetchBrightThumb(ThumbSource& source, double time) {
    ChosenThumb chosen{.picture = std::make_unique<WinPIPixmap>(0, 0, 32)};
    chosen.time = ZREditorMacros::GetBrightVideoThumb(source.stream.GetStream(), time, *source.decoders,
                                                      source.cache, *chosen.picture);
    return chosen;
}

bool HasPicture(const PIPixmap& picture) { return picture.GetWidth() != 0 && picture.GetHeight() != 0; }

/// A chapter button whose thumbnail is to be chosen, and where in the stream its chapter starts.
struct ThumbButton {
    ButtonPlace place;
    MenuCore::MenuItemEditor item;
    MenuCore::ThumbLayerEditor thumb;
    double time = 0.0;  ///< Seconds into the segment's stream.
};

// The first try of so many buttons is decoded at once: enough to keep the processors busy, few enough that
// the frames held stay small.
constexpr std::size_t kButtonsAtOnce = 16;

/// The buttons from `first_button` on that lead to `movie` and whose thumbnail the user did not place.
std::vector<ThumbButton> ButtonsToShow(const PGCEditor& menu, const PGCEditor& movie,
                                       const SegmentEditor& segment, std::uint32_t first_button,
                                       bool already_first) {
    std::vector<ThumbButton> buttons;
    const ButtonPlace start = LocateButton(menu, first_button, already_first);
    const std::uint32_t last = GetLastButtonNumber(start.page, true);
    for (std::uint32_t button = start.slot; button <= last && button >= 1; ++button) {
        const ButtonPlace place = LocateButton(start.page, button, true);
        const MenuTemplate::LinkTarget target = GetChapterButtonTarget(start.page, button, true);
        if (!target.pgc.IsValid() || target.pgc.Name() != movie.Name() || !target.entry_point.IsValid())
            continue;
        const MenuCore::MenuItemEditor item = MenuTemplate::FindChapterLinkItem(place.page, place.slot);
        if (!item.IsValid()) continue;
        const MenuCore::ThumbLayerEditor thumb = item.GetThumbLayer();
        if (thumb.GetUserEditedSreamPos()) continue;
        buttons.push_back({.place = place,
                           .item = item,
                           .thumb = thumb,
                           .time = target.entry_point.GetPGCRelativeTime() + segment.GetESRelativeStart()});
    }
    return buttons;
}

/// The size that the thumbnails of `buttons` are drawn at on their pages, the largest of each way.
PiSize DrawnSize(std::span<const ThumbButton> buttons, bool ntsc) {
    const PiRect page(PiPoint{}, PiSize(kMenuWidth, MenuHeight(ntsc)));
    PiSize largest;
    for (const ThumbButton& button : buttons) {
        const PiSize size = button.item.GetThumbLayerBounds(page).GetSize();
        largest = PiSize(std::max(largest.width, size.width), std::max(largest.height, size.height));
    }
    return largest;
}

/// The button's thumbnail: the picture at its chapter's start when `first` was decoded and shows enough,
/// else what the search finds.
ChosenThumb ChooseThumb(ThumbSource& source, const ThumbButton& button, std::unique_ptr<PIPixmap> first) {
    if (first && ZREditorMacros::ShowsEnoughDetail(*first))
        return {.picture = std::move(first), .time = button.time};
    return FetchBrightThumb(source, button.time);
}

/// The page that shows the button draws the chosen picture from the copy that the manager holds. Only a
/// picture decoded in software is held: a front may give a frame another depth on another road.
void HoldForPage(const DVDStream& stream, const ChosenThumb& chosen) {
    DidedCompositor::CompositorMgr* manager = DidedCompositor::CompositorMgr::GetCompositorMgr();
    if (manager != nullptr && HasPicture(*chosen.picture) && AVDecoderUtilities::DecodesInSoftware(stream))
        manager->GetHeldFrames().Hold(stream, chosen.time, *chosen.picture);
}

void ShowThumb(const PGCEditor& menu, const ThumbButton& button, const ChosenThumb& chosen) {
    button.thumb.SetStreamPos(chosen.time - button.time);
    button.thumb.SetUserEditedSreamPos(false);
    button.item.RaiseNotifyID();
    if (button.place.page == menu) SetMenuItemThumbnail(menu, button.place.slot, *chosen.picture);
}

}  // namespace

void UpdateChapterThumbnails(const PGCEditor& menu, const PGCEditor& movie, std::uint32_t first_button,
                             bool already_first, const Tickler& tickler) {
    // Without video there is nothing to show.
    const SegmentEditor segment = movie.GetFirstVideoSegment();
    if (!segment.IsValid()) return;
    ThumbSource source{.stream = OpenSegmentStream(movie.GetZREditor(), segment)};

    const std::vector<ThumbButton> buttons = ButtonsToShow(menu, movie, segment, first_button, already_first);
    for (std::size_t first = 0; first < buttons.size(); first += kButtonsAtOnce) {
        const std::span<const ThumbButton> batch =
            std::span(buttons).subspan(first, std::min(kButtonsAtOnce, buttons.size() - first));
        // The search decodes up to seconds of video, so a cancel is looked for before each picture.
        tickler.Tickle();
        if (tickler.IsCancelled()) throw CancelException();
        std::vector<double> times;
        for (const ThumbButton& button : batch) times.push_back(button.time);
        std::vector<std::unique_ptr<PIPixmap>> firsts = AVDecoderUtilities::DecodeFramesAtOnce(
            source.stream.GetStream(), times,
            DrawnSize(batch, menu.GetZREditor().GetZROverview().GetIsNTSC()));
        for (std::size_t index = 0; index < batch.size(); ++index) {
            if (index > 0) {
                tickler.Tickle();
                if (tickler.IsCancelled()) throw CancelException();
            }
            const ChosenThumb chosen = ChooseThumb(source, batch[index], std::move(firsts[index]));
            HoldForPage(source.stream.GetStream(), chosen);
            ShowThumb(menu, batch[index], chosen);
        }
    }
}

void SetMenuItemThumbnail(const PGCEditor& menu, std::uint32_t button, const PIPixmap& picture) {
    const MenuCore::MenuItemEditor item = MenuTemplate::FindChapterLinkItem(menu, button);
    if (!item.IsValid()) return;
    // Without a manager there is no view to show it in.
    DidedCompositor::CompositorMgr* manager = DidedCompositor::CompositorMgr::GetCompositorMgr();
    if (manager == nullptr) return;
    DidedCompositor::MenuCompositor& view = manager->GetSharedCompositor();
    // Items of other menus may have the same names.
    if (!(view.GetMenuEditor() == item.GetMenuEditor())) return;

    auto copy = std::make_unique<WinPIPixmap>(picture, picture.GetWidth(), picture.GetHeight());
    view.SetItemThumbCache(item, std::move(copy));
    view.ResyncItem(item);
}

bool IsVCDProject(const ZREditor& project) { return project.GetProjectType() == eProjectType::VCD; }

bool IsSVCDProject(const ZREditor& project) { return project.GetProjectType() == eProjectType::SVCD; }

bool IsVCDOrSVCDProject(const ZREditor& project) { return IsVCDProject(project) || IsSVCDProject(project); }

PGCEditor GetTitleKeyDestination(const ZREditor& project) {
    const CommandArray title_key = project.GetRemoteCommands().GetCommandArray(MenuIDs::Title);
    return FindDestinationPGC(project, GetFirstJumpDestination(title_key));
}

}  // namespace Deduva
