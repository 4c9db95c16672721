/*
 * Puts a still into the video tracks that have no segment, and so changes the project itself.
 * Tracks are handled in groups: the menus of one domain in all their languages, or the titles of
 * one title set. For each group with a gap, the format is read from the tracks that do have video,
 * adjusted to what the encoder can make, and turned into one still that the empty tracks share. It
 * has to run before the blocks are planned, since `BlockPlanner` throws on a cell without video.
 */
#include "dvd/navigation/placeholders/placeholder_video.h"

#include <algorithm>
#include <array>
#include <vector>

#include "codecs/video_encoder/still_encoder.h"
#include "core/media/frame_sizes.h"
#include "dvd/navigation/placeholders/placeholder_streams.h"
#include "model/project/dvdstructures/audio_zone.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "sessions/basic_session_file_mgr.h"

namespace {

using VideoTracks = std::vector<TrackEditor>;

void AppendVideoTracks(VideoTracks& tracks, const SRPArray& srps, const PGCArray& pgcs) {
    for (const SRPEditor& srp : srps) {
        const TrackEditor track = srp.GetPGC(pgcs).GetFirstVideoTrack();
        // A program chain without a video track is passed over and gets no still.
        if (track.IsValid()) tracks.push_back(track);
    }
}

bool CanEncode(eAspectRatioType aspect) {
    constexpr std::array kAspects{MPEGStillEncoder::k4By3, MPEGStillEncoder::k16By9,
                                  MPEGStillEncoder::k4By3Pels625, MPEGStillEncoder::k4By3Pels525};
    // `EncodeStill` hands the ratio to the encoder as a plain number, so it is compared here as a
    // number too.
    return std::ranges::count(kAspects, static_cast<std::int32_t>(aspect)) > 0;
}

// The last track with video decides.
VideoEncodeAttributes AttributesOf(const VideoTracks& tracks, const ZREditor& root) {
    // If no track has usable video these defaults remain, and `MadeEncodable` then sets their
    // television system and height.
    VideoEncodeAttributes attributes;
    for (const TrackEditor& track : tracks) {
        if (track.GetSegmentCount() == 0) continue;
        // The first segment speaks for its whole track.
        const StreamRefEditor played = track.GetSegment(0).GetSegmentStreamRef();
        BasicSessionFileMgr manager(root, played.GetSFRef(), 0);
        // A missing medium cannot tell its format, so what an earlier track gave still stands. The
        // stream is selected only after this check.
        if (manager.IsMissing()) continue;
        manager.SetStream(played.GetStreamID());
        attributes = VideoEncodeAttributes::Of(manager.GetStream());
    }
    return attributes;
}

// A placeholder always has the full height of the project's standard, whatever the height of its group.
constexpr std::uint16_t kNTSCHeight = frame_size::kNTSCHeight;
constexpr std::uint16_t kPALHeight = frame_size::kPALHeight;

// Television system and height come from the project, while the width stays that of the group:
// 352x240 in an NTSC project becomes 352x480. A ratio or compression that the still cannot have is
// replaced rather than refused.
VideoEncodeAttributes MadeEncodable(VideoEncodeAttributes attributes, const ZROverViewEditor& project) {
    const bool ntsc = project.GetIsNTSC();
    attributes.SetVideoFormat(ntsc ? eVideoFormatType::NTSC : eVideoFormatType::PAL);
    attributes.SetVerticalResolution(ntsc ? kNTSCHeight : kPALHeight);
    if (!CanEncode(attributes.aspect_ratio)) attributes.SetAspectRatio(eAspectRatioType::Standard);
    if (attributes.compression != eMPEGType::MPEG2) attributes.SetCompression(eMPEGType::MPEG1);
    return attributes;
}

// The segment plays the still from its beginning and lasts as long as the still does, whatever the
// length of the chain's other tracks.
void InsertPlaceholder(const TrackEditor& track, const PlaceholderRef& placeholder, const ZREditor& root) {
    const BasicSessionFileMgr manager(root, placeholder.session, placeholder.stream_id);
    const DVDStream& still = manager.GetStream();
    const SegmentEditor segment = track.InsertSegment(placeholder.session, placeholder.stream_id,
                                                      still.Name(), still.ClassType(), 0, still.Duration());
    segment.SetESRelativeStart(0);
    segment.SetDropFrame(false);
    segment.SetSegmentDuration(still.Duration());
}

void FillEmptyVideoTracksInGroup(const ZREditor& root, const VideoTracks& tracks) {
    const auto is_empty = [](const TrackEditor& track) { return track.GetSegmentCount() == 0; };
    // Leaving here spares a group without gaps, or without tracks, the opening of its media and
    // the encoding of a still.
    if (std::ranges::none_of(tracks, is_empty)) return;

    const VideoEncodeAttributes attributes = MadeEncodable(AttributesOf(tracks, root), root.GetZROverview());
    const PlaceholderRef placeholder = GetDummyStreamRef(attributes, root);
    for (const TrackEditor& track : tracks) {
        // Tested again for each track, because a chain that is listed twice has its track here
        // twice, and the first insertion has already filled it.
        if (is_empty(track)) InsertPlaceholder(track, placeholder, root);
    }
}

void FillMenus(const ZREditor& root, const LUArray& languages) {
    VideoTracks tracks;
    // The languages are gathered before any is filled, so that one with empty menus can take its
    // format from another.
    for (const LUEditor& unit : languages) AppendVideoTracks(tracks, unit.GetSRPArray(), root.GetPGCArray());
    FillEmptyVideoTracksInGroup(root, tracks);
}

void FillTitles(const ZREditor& root, const VTSEditor& title_set) {
    VideoTracks tracks;
    AppendVideoTracks(tracks, title_set.GetTitleSRPArray(), root.GetPGCArray());
    FillEmptyVideoTracksInGroup(root, tracks);
}

}  // namespace

void FillEmptyVideoTracks(const ZREditor& root) {
    FillMenus(root, root.GetVMG().GetLUArray());
    if (root.HasAMG()) FillMenus(root, root.GetAMG().GetLUArray());
    for (const VTSEditor& title_set : root.GetVTSArray()) {
        // Menus and titles are separate groups, as their video formats may differ.
        FillMenus(root, title_set.GetLUArray());
        FillTitles(root, title_set);
    }
}
