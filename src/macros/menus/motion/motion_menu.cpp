/*
 * Decides which menu chains play motion, keeps such a chain's video, audio and looping in step
 * with its menu, and resolves a menu item to the media it shows. A project build collects the
 * uncompiled motion menus, then drives the shared manager through each, running a step and waiting
 * for sources in turn. Item resolution first plans a stream from the item's layers, then opens it
 * to settle its end, shape and files. Asking whether a chain moves can itself write to the
 * project, because the marker file makes that check store defaults in the menu.
 */
#include "macros/menus/motion/motion_menu.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/errors/general_messages.h"
#include "core/errors/menu_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/frame_sizes.h"
#include "core/media/stream_class.h"
#include "core/util/tickler.h"
#include "feedback/error_message_finder.h"
#include "macros/menus/menu_ending.h"
#include "macros/menus/motion/motion_menu_mgr.h"
#include "macros/pgc/audio_tracks.h"
#include "macros/pgc/still_times.h"
#include "model/menus/model/jump_source.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/session_files/stream_reference.h"
#include "model/project/settings/transcode_params_editor.h"
#include "model/project/tracks/segment_editor.h"
#include "model/project/tracks/track_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "schema/deduva/slideshow.h"
#include "schema/deduva/stream_ref.h"
#include "schema/menu_core/hli_layer.h"
#include "schema/menu_core/image_layer.h"
#include "schema/menu_core/thumb_layer.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/estreams/dvd_base_stream.h"
#include "storage/files/file_utilities.h"
#include "storage/rtstream/multi_rt_stream.h"

namespace MotionMenu {
namespace {

constexpr char kMotionStreamName[] = "MotionMenu";

PiFRect ToFloat(const PiRect& pixels) {
    return PiFRect(static_cast<float>(pixels.Left()), static_cast<float>(pixels.Top()),
                   static_cast<float>(pixels.Right()), static_cast<float>(pixels.Bottom()));
}

// The program chain that an item's first jump leads to; invalid when it leads nowhere.
PGCEditor LinkedPGC(const MenuCore::MenuItemEditor& item) {
    std::string pgc_name;
    std::string sub_destination;
    // Only the chain's name is used; the sub-destination is fetched because the call returns both.
    if (item.GetButtonDestination(pgc_name, sub_destination) != 0) return {};
    return item.GetZREditor().GetPGC(pgc_name);
}

// A chain without a valid menu counts as not compiled, so a caller has to rule that case out
// itself.
bool MenuIsCompiled(const PGCEditor& pgc) {
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
    return menu.IsValid() && menu.GetIsCompiled();
}

// One part can be read as a plain file; several need a `multi_rt_stream`, which is the choice
// `GetItemMotionSource` makes at its end.
bool HasManyParts(const DVDStream& stream) {
    return stream.Base().GetStreamFile().GetSystemStreamParts().Size() > 1;
}

// What an item plays, before the stream itself is looked at.
struct PlannedSource {
    StreamReference stream;
    double start = 0.0;
    // Zero stands for "no end given" and is replaced by the stream's duration once the stream is
    // open.
    double end = 0.0;
    // Set for a thumbnail whose stream came from the button's jump; only then may the layer's own
    // stream position be added to the start.
    bool thumbnail = false;
};

// Lends the caller's tickler to the manager for as long as it builds, whatever ends the build.
class TicklerInManager {
public:
    // The old tickler is saved before the new one is set, so nested use unwinds in order:
    // `BuildAllMotionMenus` lends its tickler, and each `BuildMotionMenu` inside lends again and
    // puts that one back. The manager gets a pointer, so the tickler must outlive this object.
    TicklerInManager(MotionMenuMgr& manager, const Tickler& tickler)
        : manager_(manager), previous_(manager.GetTickler()) {
        manager.SetTickler(&tickler);
    }
    // A copy would restore the old tickler a second time, perhaps while another build is using the
    // manager.
    TicklerInManager(const TicklerInManager&) = delete;
    TicklerInManager& operator=(const TicklerInManager&) = delete;
    ~TicklerInManager() { manager_.SetTickler(previous_); }

private:
    MotionMenuMgr& manager_;
    const Tickler* previous_;
};

// Television frames, whose pixels are not square: a picture of one of these sizes is shown at 4:3 unless it
// says 16:9.

/// Width over height of the stream's pictures as they are shown. Pictures of other sizes have square pixels.
double ShownAspect(const DVDStream& stream) {
    const Stream::StreamInfoEditor info = stream.GetStreamInfo();
    // The wide flag is tested before the size, so a 16:9 stream gives 1.78 even where its
    // dimensions are not known.
    if (info.GetAspectRatio() == eAspectRatioType::Wide) return 16.0 / 9;
    const std::int32_t width = info.GetHSize(), height = info.GetVSize();
    // Zero reports an unknown shape, and leaving here also keeps the division below from a zero
    // height.
    if (width <= 0 || height <= 0) return 0.0;
    // Width and height must both be television sizes. A 720 by 480 picture then gives 1.33 rather
    // than the 1.5 of its pixel counts, while a 1000 by 500 picture gives 2.0.
    const bool television = std::ranges::find(frame_size::kWidths, width) != std::end(frame_size::kWidths) &&
                            std::ranges::find(frame_size::kHeights, height) != std::end(frame_size::kHeights);
    if (television && info.GetAspectRatio() != eAspectRatioType::Square) return 4.0 / 3;
    return static_cast<double>(width) / height;
}

}  // namespace

// A still background gives 15 s, a moving one of 12 s gives 12 s, and one of 45 s is cut to 30 s.
// The exact comparison with 0.0 works because the still cases return that very value.
double DefaultMotionDuration(const PGCEditor& pgc) {
    const double background = GetMotionBackgroundDuration(pgc);
    if (background == 0.0) return kStillBackgroundMotionDuration;
    return background <= kLongestMotionBackground ? background : kLongestMotionBackground;
}

// These are defaulted here, not in the header, because `multi_rt_stream` is only declared there
// and the `unique_ptr` needs the complete type to destroy it.
MotionSourceInfo::MotionSourceInfo() = default;
MotionSourceInfo::MotionSourceInfo(MotionSourceInfo&&) noexcept = default;
MotionSourceInfo& MotionSourceInfo::operator=(MotionSourceInfo&&) noexcept = default;
MotionSourceInfo::~MotionSourceInfo() = default;

// The chain check has to come first, since under the marker file it changes the menu whose flags
// are read next. A moving background is enough by itself; otherwise button animation must be on
// and at least one item must have a moving thumbnail.
bool IsVideoMotionMenu(const PGCEditor& pgc) {
    if (!CheckMotionMenuPGC(pgc)) return false;
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
    if (!menu.IsValid()) return false;
    if (menu.IsMotionBackgroundEnabled()) return true;
    if (!menu.GetVorodo_AnimateButtons()) return false;
    for (const MenuCore::MenuItemEditor& item : menu.GetMenuItemArray()) {
        if (IsMotionThumbnailItem(item)) return true;
    }
    return false;
}

double GetMotionBackgroundDuration(const PGCEditor& pgc) {
    const StreamReference background = MenuCoreMacros::GetMenuBackgroundStreamRef(pgc);
    // Without a file name or a stream number there is nothing to open, and the background counts
    // as still.
    if (background.sf_name.empty() || background.stream_id == 0) return 0.0;
    const BasicSessionFileMgr media(pgc.GetZREditor(), background.sf_name, background.stream_id);
    const DVDStream& stream = media.GetStream();
    return stream.IsMotionVideo() ? stream.Duration() : 0.0;
}

void UpdateMotionMenuPGC(const PGCEditor& pgc, const MenuCore::MenuEditor& menu, bool reset_when_still) {
    if (menu.IsMotionMenu()) {
        // A duration of 0 would leave the menu without a single picture.
        const double duration =
            menu.GetMotionDuration() > 0.0 ? menu.GetMotionDuration() : DefaultMotionDuration(pgc);
        // The first video segment is made to span the whole loop, starting at 0 in both the stream
        // and the chain. A chain without such a segment still gets its loop and still time set
        // below.
        if (const SegmentEditor segment = pgc.GetFirstVideoTrack().GetFirstSegment(); segment.IsValid()) {
            segment.SetStreamName(kMotionStreamName);
            segment.SetStreamClassType(Stream::eStreamClassMPEGMap);
            segment.SetESRelativeStart(0.0);
            segment.SetPGCRelativeStartTime(0.0);
            segment.SetESRelativePlayTime(duration);
            segment.SetPGCRelativePlayTime(duration);
        }
        ZevavZR::SetMenuStillTime(pgc, ZevavZR::eStillTimeFlavor::None, 0.0);
        ZevavZR::SetMenuLoop(pgc);
        ZevavMacroUtils::FixSPUandHLI(pgc, duration);
        // No duration is passed here, so the trimming has only the chain to go by; the video
        // segment must have its new play time before this.
        if (const TrackEditor audio = pgc.GetFirstAudioTrack(); audio.IsValid())
            ZevavZR::TrimAudioToVideo(pgc, audio);
    } else if (reset_when_still && !pgc.IsMotionMenuPGC()) {
        // The reverse of the motion branch: the picture is held without end and the loop is taken
        // away.
        ZevavZR::SetMenuStillTime(pgc, ZevavZR::eStillTimeFlavor::Infinite, 0.0);
        ZevavZR::UnsetMenuLoop(pgc);
    }
    pgc.GetZREditor().Notify();
}

void BuildMotionMenu(const PGCEditor& pgc, const MenuCore::MenuEditor& menu, const Tickler& tickler) {
    if (menu.GetIsCompiled()) return;
    MotionMenuMgr& manager = *MotionMenuMgr::GetMotionMenuMgr();
    // Declared outside the `try`, so the caller's tickler stays in place until the manager has let
    // go of the menu, on the normal way out and after an exception alike.
    const TicklerInManager held(manager, tickler);
    manager.SetCurrentMotionMenu(pgc, menu);
    // The engine has no event loop to hand the steps to: the menu is built here, one step at a time,
    // waiting for the sources' pictures between them.
    try {
        manager.Run();
        while (manager.IsBuilding() && !manager.IsCancelled()) {
            manager.WaitForSources();
            manager.Run();
        }
    } catch (...) {
        manager.ClearCurrentMotionMenu();
        throw;
    }
    // A cancelled menu is dropped, not compiled; the caller sees the cancel on its tickler.
    manager.ClearCurrentMotionMenu();
}

void BuildAllMotionMenus(const ZREditor& project, const Tickler& tickler) {
    // The list is complete before the first build, so compiling a menu cannot disturb the walk
    // over the project. An invalid project throws here, before any message is shown.
    const std::vector<PGCEditor> menus = CollectMotionMenus(project);
    MotionMenuMgr& manager = *MotionMenuMgr::GetMotionMenuMgr();
    if (!menus.empty()) tickler.Message(CErrorMessageFinder().GenerateMsgErrStrLS(msg::kBuildingMenus));
    const TicklerInManager held(manager, tickler);
    for (const PGCEditor& pgc : menus) {
        // A cancelled `BuildMotionMenu` returns normally, so the loop has to ask the manager
        // itself before going on to the next menu.
        if (manager.IsCancelled()) break;
        BuildMotionMenu(pgc, MenuCoreMacros::GetMenuForPGC(pgc), tickler);
    }
    // Suspended, the manager holds back the sources of a menu that a host keeps current, until it resumes.
    manager.Suspend();
}

bool CheckMotionMenuPGC(const PGCEditor& pgc) {
    if (!pgc.IsValid() || !pgc.IsMenuPGC()) return false;
    // While the marker exists this runs on every call, so a duration already stored in the menu is
    // replaced by the default each time.
    if (FileUtilities::EmbeddedFileExists(kMotionMenuMarker)) {
        if (const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc); menu.IsValid()) {
            menu.SetThumbnailsMotion(true);
            menu.SetMotionDuration(DefaultMotionDuration(pgc));
            UpdateMotionMenuPGC(pgc, menu, pgc.IsMotionMenuPGC());
        }
    }
    // Read after the update above, so the answer takes in the defaults just applied.
    return pgc.IsMotionMenuPGC();
}

bool IsMotionThumbnailItem(const MenuCore::MenuItemEditor& item) {
    if (item.GetDisabled() || !item.IsThumbLayerOn() || !item.GetThumbLayer().GetIsMotion()) return false;
    // The moving picture comes from the chain that the button leads to; without one the item
    // counts as still.
    return LinkedPGC(item).IsValid();
}

std::vector<PGCEditor> CollectMotionMenus(const ZREditor& project) {
    if (!project.IsValid()) QK_X::ThrowDVDErr(msg::kNotInitialized);
    std::vector<PGCEditor> menus;
    for (const PGCEditor& pgc : project.GetPGCArray()) {
        // The motion test goes first because it rejects chains without a valid menu, which
        // `MenuIsCompiled` would report as uncompiled.
        if (IsVideoMotionMenu(pgc) && !MenuIsCompiled(pgc)) menus.push_back(pgc);
    }
    return menus;
}

PiSize GetMenuFrameSize(const ZREditor& project) {
    const TranscodeParamsEditor params = project.GetTranscodeParams();
    return {static_cast<std::int32_t>(params.GetSrcHDim()), static_cast<std::int32_t>(params.GetSrcVDim())};
}

// The record is filled step by step, so after a false result it may hold a name and bounds without
// a source; use it only when this returns true.
bool GetItemMotionSource(const MenuCore::MenuItemEditor& item, MotionSourceInfo& record) {
    if (item.GetDisabled()) return false;
    record.item_name = item.Name();
    record.item = item;
    const ZREditor root = item.GetZREditor();
    const PiSize size = GetMenuFrameSize(root);
    const PiRect frame(0, 0, size.width, size.height);

    PlannedSource planned;
    // The image layer takes precedence: when it is on but does not move, the item is refused
    // without a look at its thumbnail.
    if (item.IsImageLayerOn()) {
        const auto layer = item.GetImageLayer();
        if (!layer.GetIsMotion()) return false;
        record.bounds = ToFloat(item.GetImageLayerBounds(frame));
        const auto reference = layer.GetStreamRef();
        planned.stream = {reference.GetSFRef(), reference.GetStreamID()};
    } else if (item.IsThumbLayerOn()) {
        const auto layer = item.GetThumbLayer();
        const PGCEditor linked = LinkedPGC(item);
        if (!layer.GetIsMotion() || !linked.IsValid()) return false;
        record.bounds = ToFloat(item.GetThumbLayerBounds(frame));
        record.slideshow = linked.GetSlideshow().GetIsSlideshow();
        record.timeline = linked.GetTimelineFlag();
        // A slideshow or timeline is a source as a whole: the record carries its chain and play
        // time, and no stream is opened, so the file and picture shape keep their defaults.
        if (record.slideshow || record.timeline) {
            record.pgc = linked;
            record.start = 0.0;
            record.end = linked.GetUserPlayTime();
            return true;
        }
        const CommandArray commands = item.GetHLILayer().GetHLICommandArray();
        ResolveJumpSource(root, commands, 0.0, planned.stream.sf_name, planned.stream.stream_id,
                          planned.start);
        planned.end = ResolveJumpSourceEnd(root, commands);
        planned.thumbnail = true;
    } else {
        return false;
    }

    if (planned.stream.sf_name.empty()) return false;
    // Streams that lie in a menu's session file are not accepted as moving sources.
    if (root.GetSF(planned.stream.sf_name).GetSFType() == SFType::Menu) return false;
    const BasicSessionFileMgr media(root, planned.stream.sf_name, planned.stream.stream_id);
    const DVDStream& stream = media.GetStream();
    if (!stream.IsMotionVideo()) return false;

    if (planned.thumbnail) {
        const auto layer = item.GetThumbLayer();
        // The range test relies on the order of the enum: any type placed between these two is
        // treated as MPEG as well. With a jump to 60 s and a stored position of 5 s, the start
        // becomes 65 s.
        const Stream::eStreamClassType type = stream.ClassType();
        if (type >= Stream::eStreamClassMPEGVideo && type <= Stream::eStreamClassMPEGMap &&
            !layer.GetUserEditedSreamPos())
            planned.start += layer.GetStreamPos();
    }
    // Image layers always arrive here without an end, and so do jumps that gave none. The end is a
    // position in the source, not a length.
    if (planned.end == 0.0) planned.end = stream.Duration();
    record.picture_aspect = ShownAspect(stream);
    record.start = planned.start;
    record.end = planned.end;
    if (HasManyParts(stream)) {
        // The pieces are gathered from 0 rather than from the start, so `start` and `end` count
        // from the same origin as for a single file.
        record.multi_file_stream = std::make_unique<multi_rt_stream>();
        stream.AppendToMultiStream(*record.multi_file_stream, 0.0, planned.end);
    } else {
        record.file = stream.GetFile();
    }
    return true;
}

}  // namespace MotionMenu
