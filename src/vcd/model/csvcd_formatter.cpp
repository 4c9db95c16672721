/*
 * Turns the program chains of a project into the tracks of its "SVCD" description. The constructor
 * replaces any earlier description and carries two of its flags over. CreateSVCDTracks then walks
 * the chains twice, menus with buttons first and titles second, and AddTracksForPGC makes either
 * segment play items or one MPEG track from each chain it is given. Two member counters number the
 * items and the tracks separately; nothing here resets them, so a second run would continue the
 * numbering. The remaining methods look up chains, buttons and lists without changing the
 * description.
 */
#include "vcd/model/csvcd_formatter.h"

#include <cmath>

#include "core/errors/qk_x.h"
#include "core/errors/vcd_messages.h"
#include "core/media/frame_sizes.h"
#include "core/util/unicode.h"
#include "macros/vcd/default_content.h"
#include "macros/vcd/slide_counts.h"
#include "model/image/image_script.h"
#include "model/menus/model/collected_buttons.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/pgc/pgc_content.h"
#include "model/project/settings/vol_info_editor.h"
#include "model/project/svcd/svcd_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/estreams/dvd_stream.h"
#include "vcd/info/info_file_limits.h"
#include "vcd/packs/segment_media.h"
#include "vcd/planning/pack_planner.h"
#include "vcd/volume/svcd_volume_plan.h"

namespace {

struct PictureSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

PictureSize FirstPictureSize(const ZREditor& project, const TrackEditor& track) {
    // A missing track or one without segments gives 0 by 0, a height that the callers pass on to
    // the description codes.
    if (!track.IsValid() || track.GetSegmentCount() == 0) return {};
    const std::unique_ptr<BasicSessionFileMgr> media = OpenSegmentMedia(project, track.GetSegment(0));
    const Stream::StreamInfoEditor info = media->GetStream().GetStreamInfo();
    return {info.GetHSize(), info.GetVSize()};
}

// The content codes of INFO's tables.
std::uint32_t StillDescription(bool svcd, std::int32_t height, std::uint32_t fallback) {
    // A Super Video CD knows two codes here: the NTSC height gives 1 and any other height, even 0,
    // gives 5. The fallback plays no part.
    if (svcd) return height == frame_size::kNTSCHeight ? 1 : 5;
    // On a Video CD the half heights are the low-resolution codes 1 and 5, the full heights the
    // high-resolution codes 2 and 6.
    switch (height) {
        case frame_size::kHalfNTSCHeight: return 1;
        case frame_size::kNTSCHeight: return 2;
        case frame_size::kHalfPALHeight: return 5;
        case frame_size::kPALHeight: return 6;
        default: return fallback;
    }
}

std::uint32_t MotionDescription(std::int32_t height, std::uint32_t fallback) {
    if (frame_size::IsNTSCHeight(height)) return 3;
    if (frame_size::IsPALHeight(height)) return 7;
    return fallback;
}

bool HasMotionSegment(const ZREditor& project, const TrackEditor& track) {
    // One motion segment anywhere decides for the whole track. The search opens the media of each
    // segment until it finds one, so a track of stills has all of its segments opened.
    for (std::uint32_t s = 0; s < track.GetSegmentCount(); ++s) {
        const std::unique_ptr<BasicSessionFileMgr> media = OpenSegmentMedia(project, track.GetSegment(s));
        if (Stream::StreamFamily(media->GetStream().ClassType()) == Stream::eStreamClassVideo) return true;
    }
    return false;
}

}  // namespace

std::string CSVCDFormatter::VolumeNameOf(const ZREditor& project) {
    const std::string name = unicode::ConvertWideToByte(Image::ProjectVolumeName(project));
    if (!name.empty()) return name;
    // The method is static and the constructor calls it too, so the kind of disc is read from the
    // project and not from is_svcd_.
    return project.GetProjectType() == eProjectType::SVCD ? "SVDVolume" : "VCDVolume";
}

CSVCDFormatter::CSVCDFormatter(AVTree* tree) : CSVCDFormatter(ZREditor(tree, AVUndo::AVUndoAccessor(tree))) {}

CSVCDFormatter::CSVCDFormatter(const ZREditor& project) : project_(project) {
    is_svcd_ = project_.GetProjectType() == eProjectType::SVCD;
    plan_ = std::make_unique<SVCDVolumePlan>(project_);

    // The plan takes the project's folder itself; making the model creates and deletes nothing on disk.
    plan_->Init(nullptr, VolumeNameOf(project_));

    // The old description is read before SetSVCD below drops it. The default-menu flag survives
    // only while the number of menus with buttons equals the number of default pages: with three
    // default pages and two such menus it becomes false.
    const SVCDEditor old = project_.FindSVCD();
    const bool has_default_menu = old.IsValid() && old.GetHasDefaultMenu() &&
                                  CountMenusWithButtons() == VCDMacroUtils::CountDefaultMenuPages(project_);
    // A project without an earlier description starts out compliant.
    const bool compliance = old.IsValid() ? old.GetVCDCompliance() : true;
    project_.SetSVCD(EditorBase());
    const SVCDEditor svcd = project_.GetSVCD();
    svcd.SetHasDefaultMenu(has_default_menu);
    svcd.SetVCDCompliance(compliance);
}

// The destructor is defined here because the header only declares SVCDVolumePlan, and unique_ptr
// needs the complete type to delete it.
CSVCDFormatter::~CSVCDFormatter() = default;

std::uint32_t CSVCDFormatter::CountButtons(const PGCEditor& pgc) const {
    if (!pgc.IsMenuPGC()) return 0;
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
    if (!menu.IsValid()) return 0;
    return MenuCore::CollectedButtons(menu.GetMenuItemArray()).Size();
}

std::uint32_t CSVCDFormatter::CountMenusWithButtons() const {
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < project_.GetPGCCount(); ++i) {
        if (CountButtons(project_.GetPGC(i)) != 0) ++count;
    }
    return count;
}

// The search goes by name, so of two chains with the same name the first one's index is returned
// for both.
std::uint32_t CSVCDFormatter::GetPGCIndex(const PGCEditor& pgc) const {
    if (!pgc.IsValid()) return kNoPGC;
    const std::string name = pgc.Name();
    for (std::uint32_t i = 0; i < project_.GetPGCCount(); ++i) {
        if (project_.GetPGC(i).Name() == name) return i;
    }
    return kNoPGC;
}

bool CSVCDFormatter::IsStillTitle(const PGCEditor& pgc) const {
    if (pgc.GetIsDummyMovie() || pgc.IsSlideshowPGC()) return true;
    const TrackEditor video = pgc.GetFirstVideoTrack();
    if (!video.IsValid() || video.GetSegmentCount() == 0) return false;
    const std::unique_ptr<BasicSessionFileMgr> media = OpenSegmentMedia(project_, video.GetSegment(0));
    return media->GetStream().Type() == Stream::eStreamClassVideo;
}

bool CSVCDFormatter::HasLinkedMenus() const {
    for (std::uint32_t i = 0; i < project_.GetPGCCount(); ++i) {
        const PGCEditor pgc = project_.GetPGC(i);
        if (pgc.IsMenuPGC() && (!pgc.GetNextPGCRef().empty() || !pgc.GetPreviousPGCRef().empty()))
            return true;
    }
    return false;
}

ListIDEditor CSVCDFormatter::GetListIDForPGC(const PGCEditor& pgc) const {
    const SVCDEditor svcd = project_.GetSVCD();
    const std::uint32_t index = GetPGCIndex(pgc);
    for (std::uint32_t i = 0; i < svcd.GetSelectListCount(); ++i) {
        const SVCDSelectListEditor list = svcd.GetSelectList(i);
        // The selection list holds a number into the list-identifier array, so the lookup takes
        // two steps. The first list of the chain wins.
        if (list.GetThisPGCIndex() == index) return svcd.GetListID(list.GetListID());
    }
    return ListIDEditor();
}

// The order of the two loops fixes the order of the description's tracks, and with it the item and
// track numbers: menus precede titles wherever they stand in the project. A menu chain without
// buttons gets no track.
std::int32_t CSVCDFormatter::CreateSVCDTracks() {
    const SVCDEditor svcd = project_.GetSVCD();
    for (std::uint32_t i = 0; i < project_.GetPGCCount(); ++i) {
        const PGCEditor pgc = project_.GetPGC(i);
        if (pgc.GetPlayerDomain() == PlayerDomain::TitleSetMenu && CountButtons(pgc) != 0)
            AddTracksForPGC(pgc, i);
    }
    for (std::uint32_t i = 0; i < project_.GetPGCCount(); ++i) {
        const PGCEditor pgc = project_.GetPGC(i);
        if (pgc.GetPlayerDomain() == PlayerDomain::Title) AddTracksForPGC(pgc, i);
    }
    // AddTracksForPGC stores the same counts, but it never runs when no chain qualifies; the zeros
    // are then stored here. CheckTracks needs both counts in place.
    svcd.SetNumOfSPItems(segment_item_count_);
    svcd.SetNumOfTracks(track_count_);
    SVCDLimits::CheckTracks(svcd);
    return 0;
}

void CSVCDFormatter::AddTracksForPGC(const PGCEditor& pgc, std::uint32_t pgc_index) {
    const ChainPicture picture = PictureOf(pgc);
    if (VCDMacroUtils::HasVideoSegments(pgc)) {
        AddSegmentItems(pgc, pgc_index, picture);
    } else {
        AddMovieTrack(pgc, pgc_index, picture);
    }
    const SVCDEditor svcd = project_.GetSVCD();
    svcd.SetNumOfSPItems(segment_item_count_);
    svcd.SetNumOfTracks(track_count_);
}

CSVCDFormatter::ChainPicture CSVCDFormatter::PictureOf(const PGCEditor& pgc) const {
    // A Video CD's high-resolution still comes with its low-resolution twin, in either order.
    const PictureSize first = FirstPictureSize(project_, pgc.GetFirstVideoTrack());
    PictureSize second;
    if (!is_svcd_ && pgc.GetTrackCount(ETrackType::Video) > 1) {
        second = FirstPictureSize(project_, pgc.GetTrack(ETrackType::Video, 1));
    }
    ChainPicture picture{false, first.height};
    if (is_svcd_) {
        picture.high_res = first.width >= frame_size::kSVCDWidth;
    } else {
        // Two pictures of the cropped width are refused, because a high-resolution still has to be
        // paired with one of half width.
        if (first.width == frame_size::kCroppedWidth && second.width == frame_size::kCroppedWidth)
            QK_X::Throw(msg::kVCDStillWidthIllegal);
        picture.high_res =
            (first.width == frame_size::kCroppedWidth && second.width == frame_size::kHalfWidth) ||
            (first.width == frame_size::kHalfWidth && second.width == frame_size::kCroppedWidth);
        // The taller of the pair sets the height. With a half-NTSC picture first and an NTSC one
        // second, the height becomes NTSC and StillDescription answers 2 instead of 1.
        if (picture.high_res && second.height > picture.height) picture.height = second.height;
    }
    return picture;
}

void CSVCDFormatter::AddSegmentItems(const PGCEditor& pgc, std::uint32_t pgc_index,
                                     const ChainPicture& picture) {
    const SVCDEditor svcd = project_.GetSVCD();
    const TrackEditor video = pgc.GetFirstVideoTrack();
    const bool has_audio = VCDMacroUtils::HasAudioSegments(pgc);
    double audio_end = 0;
    if (has_audio) {
        const TrackEditor audio = pgc.GetFirstAudioTrack();
        // HasAudioSegments guards this index; with an empty audio track the subtraction would wrap
        // around.
        const SegmentEditor last = audio.GetSegment(audio.GetSegmentCount() - 1);
        audio_end = last.GetPGCRelativeStartTime() + last.GetPGCRelativePlayTime();
    }
    const bool motion = HasMotionSegment(project_, video);
    const double user_time = pgc.GetUserPlayTime();
    const std::uint32_t segments = video.GetSegmentCount();
    // The item made in the round before. Its play time is final only once the start of the next
    // segment is known.
    SVCDTrackEditor previous;
    for (std::uint32_t k = 0; k < segments; ++k) {
        const SegmentEditor segment = video.GetSegment(k);
        const SVCDTrackEditor item = svcd.AddTrack();
        item.SetPGCRefNo(pgc_index);
        item.SetPGCRef(pgc.Name());
        // PlanTracks hands this number to the planner to pick the still out of the video track.
        item.SetStreamNo(k);
        item.SetIsHighRes(picture.high_res);
        item.SetIsMotionSPItem(motion);
        // An item plays until the next starts, and one that would play for less than two seconds waits for
        // the viewer (255).
        if (k == 0) {
            // The first item takes the user's time for the whole chain, or else its own, and at
            // least one second. This stands for a chain of one item; with more, the next round
            // overwrites it.
            const double t = user_time != 0 ? user_time : segment.GetPGCRelativePlayTime();
            item.SetPlayTime(t > 1.0 ? t : 1.0);
        } else {
            // Take stills that start at 0, 5 and 6.5 seconds and a user time of 10. The gaps are 5
            // and 1.5, so the first item gets 5 and the second 255; the last gets the rest, 10 -
            // 6.5 = 3.5.
            const double gap =
                segment.GetPGCRelativeStartTime() - video.GetSegment(k - 1).GetPGCRelativeStartTime();
            const double previous_time = gap <= 1.95 ? 255.0 : gap;
            previous.SetPlayTime(previous_time);
            if (k == segments - 1) {
                if (user_time == 0) {
                    // Without a user time nothing tells when the last item ends, so it repeats the
                    // time of the item before it.
                    item.SetPlayTime(previous_time);
                } else {
                    const double rest = user_time - segment.GetPGCRelativeStartTime();
                    item.SetPlayTime(rest < 1.95 ? 255.0 : rest);
                }
            }
        }
        item.SetIsPal(frame_size::IsPALHeight(picture.height));
        item.SetMPEGType(MpegTypeCode());
        item.SetIsSPItem(true);
        // This must read the counter before the next line increments it, or the first item would
        // be marked as a later one.
        item.SetIsNotFirstSPItem(segment_item_count_ != 0);
        item.SetSPItemNo(segment_item_count_++);
        if (motion) {
            // An unknown height leaves the description that the new item already has.
            item.SetVideoDescription(MotionDescription(picture.height, item.GetVideoDescription()));
        } else {
            item.SetVideoDescription(StillDescription(is_svcd_, picture.height, item.GetVideoDescription()));
        }
        // PlanTracks gives no audio stream to an item whose code is 0, so the items after the
        // first stay silent.
        item.SetAudioDescription(0);
        previous = item;

        if (k == 0 && audio_end > 0) {
            item.SetIsSlideShow(pgc.IsSlideshowPGC() && has_audio);
            item.SetAudioDescription(AudioCode(pgc));
            if (pgc.IsSlideshowPGC()) {
                const std::uint32_t covered = VCDMacroUtils::CountSlidesInAudioDuration(pgc);
                // The first item plays the slides that the sound covers; the rest are silent items.
                if (covered != 0) k = covered - 1;
            }
        }
        // A motion chain makes one item, however many segments it has.
        if (motion) break;
    }
}

std::uint32_t CSVCDFormatter::AudioStreamCount(const PGCEditor& pgc) const {
    // The limit also keeps the loop below from asking for an audio track that the chain does not
    // have.
    const std::uint32_t room =
        std::min<std::uint32_t>(is_svcd_ ? 2 : 1, pgc.GetTrackCount(ETrackType::Audio));
    std::uint32_t count = 0;
    while (count < room && pgc.GetTrack(ETrackType::Audio, count).GetSegmentCount() != 0) ++count;
    return count;
}

void CSVCDFormatter::AddMovieTrack(const PGCEditor& pgc, std::uint32_t pgc_index,
                                   const ChainPicture& picture) {
    const std::int32_t height = picture.height;
    const SVCDTrackEditor track = project_.GetSVCD().AddTrack();
    const bool dummy = pgc.GetIsDummyMovie();
    track.SetIsStillMovie(dummy);
    track.SetPGCRefNo(pgc_index);
    track.SetPGCRef(pgc.Name());
    track.SetIsPal(frame_size::IsPALHeight(height));
    track.SetMPEGType(MpegTypeCode());
    // MPEG tracks are numbered from 0 apart from the segment items; WriteTracks passes this number
    // on for the file.
    track.SetAVTrackNo(track_count_++);
    track.SetIsHighRes(is_svcd_);
    // A height that is neither NTSC nor PAL counts as 7, the PAL code.
    track.SetVideoDescription(MotionDescription(height, 7));
    track.SetAudioDescription(AudioStreamCount(pgc) != 0 ? AudioCode(pgc) : 0);
    double play_time = pgc.GetUserPlayTime();
    if (play_time <= 0) {
        // The sum starts at one second, so segments of 60 and 30 seconds give 91, and a dummy
        // movie or a chain without video gives 1.
        play_time = 1.0;
        const TrackEditor video = pgc.GetFirstVideoTrack();
        if (!dummy && video.IsValid()) {
            for (std::uint32_t s = 0; s < video.GetSegmentCount(); ++s) {
                play_time += video.GetSegment(s).GetPGCRelativePlayTime();
            }
        }
    }
    track.SetPlayTime(play_time);
    // The entry points keep the chain's order, because AssignSectors later matches them by index
    // with the planner's offsets.
    for (std::uint32_t e = 0; e < pgc.GetEPCount(); ++e) {
        track.AddEP().SetRelativeTime(pgc.GetEntryPoint(e).GetPGCRelativeTime());
    }
}
