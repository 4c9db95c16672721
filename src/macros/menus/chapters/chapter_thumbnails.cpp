#include "macros/menus/chapters/chapter_thumbnails.h"

#include <memory>

#include "core/errors/qk_x.h"
#include "macros/menus/chapters/page_chain.h"
#include "menus/templates/labels.h"
#include "pixmap/pixmap.h"
#include "project/navigation/remote_command_editor.h"
#include "project/root/zr_editor.h"

namespace Deduva {
namespace {

struct ChosenThumb {
    std::unique_ptr<PIPixmap> picture;
    double time = 0.0;  ///< Seconds into the stream of the picture chosen.
};

// A bright picture near `time` seconds into the segment's stream.
ChosenThumb FetchBrightThumb(const SegmentEditor&, double) { ThrowUnimplemented("GetBrightVideoThumb"); }

}  // namespace

void UpdateChapterThumbnails(const PGCEditor& menu, const PGCEditor& movie, std::uint32_t first_button,
                             bool already_first) {
    // Without video there is nothing to show.
    const SegmentEditor segment = movie.GetFirstVideoSegment();
    if (!segment.IsValid()) return;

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

        const double time = target.entry_point.GetPGCRelativeTime() + segment.GetESRelativeStart();
        const ChosenThumb chosen = FetchBrightThumb(segment, time);
        thumb.SetStreamPos(chosen.time - time);
        thumb.SetUserEditedSreamPos(false);
        item.RaiseNotifyID();
        if (place.page == menu) SetMenuItemThumbnail(menu, place.slot, *chosen.picture);
    }
}

void SetMenuItemThumbnail(const PGCEditor& menu, std::uint32_t button, const PIPixmap&) {
    const MenuCore::MenuItemEditor item = MenuTemplate::FindChapterLinkItem(menu, button);
    if (!item.IsValid()) return;
    ThrowUnimplemented("handing a thumbnail to the menu compositor");
}

bool IsVCDProject(const ZREditor& project) { return project.GetProjectType() == eProjectType::VCD; }

bool IsSVCDProject(const ZREditor& project) { return project.GetProjectType() == eProjectType::SVCD; }

bool IsVCDOrSVCDProject(const ZREditor& project) { return IsVCDProject(project) || IsSVCDProject(project); }

PGCEditor GetTitleKeyDestination(const ZREditor& project) {
    const CommandArray title_key = project.GetRemoteCommands().GetCommandArray(MenuIDs::Title);
    return FindDestinationPGC(project, GetFirstJumpDestination(title_key));
}

}  // namespace Deduva
