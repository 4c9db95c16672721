#include "macros/menus/chapters/chapter_thumbnails.h"

#include <memory>

#include "core/errors/cancel_exception.h"
#include "core/errors/qk_x.h"
#include "core/util/tickler.h"
#include "decoders/retrieval/frame_retrieval.h"
#include "decoders/win_decoders.h"
#include "macros/menus/chapters/page_chain.h"
#include "model/menus/templates/labels.h"
#include "model/project/cache/dided_cache_editor.h"
#include "model/project/navigation/remote_command_editor.h"
#include "model/project/root/zr_editor.h"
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
    CWinDecoders decoders;
    DidedCacheEditor cache;  ///< None: chapter thumbnails are not kept.
};

// A bright picture near `time` seconds into the segment's stream.
ChosenThumb FetchBrightThumb(ThumbSource& source, double time) {
    ChosenThumb chosen{.picture = std::make_unique<WinPIPixmap>(0, 0, 32)};
    chosen.time = ZREditorMacros::GetBrightVideoThumb(source.stream.GetStream(), time, source.decoders,
                                                      source.cache, *chosen.picture);
    return chosen;
}

}  // namespace

void UpdateChapterThumbnails(const PGCEditor& menu, const PGCEditor& movie, std::uint32_t first_button,
                             bool already_first, const Tickler& tickler) {
    // Without video there is nothing to show.
    const SegmentEditor segment = movie.GetFirstVideoSegment();
    if (!segment.IsValid()) return;
    ThumbSource source{.stream = OpenSegmentStream(movie.GetZREditor(), segment)};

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

        // The search decodes up to seconds of video, so a cancel is looked for before each.
        tickler.Tickle();
        if (tickler.IsCancelled()) throw CancelException();
        const double time = target.entry_point.GetPGCRelativeTime() + segment.GetESRelativeStart();
        const ChosenThumb chosen = FetchBrightThumb(source, time);
        thumb.SetStreamPos(chosen.time - time);
        thumb.SetUserEditedSreamPos(false);
        item.RaiseNotifyID();
        if (place.page == menu) SetMenuItemThumbnail(menu, place.slot, *chosen.picture);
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
