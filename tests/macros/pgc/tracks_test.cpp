/*
 * Checks the operations on a program chain's tracks and the encoding settings derived from a
 * project. Audio and subpicture counts belong to a whole domain, so adding or clearing a track in
 * one chain must show in the others of its title set. Trimming, still times and aspect ratio
 * depend on the segments and the streams they refer to, which the tests alter between calls. The
 * last two tests set a project type, apply the default parameters and compare streams with them.
 */
#include "core/errors/authoring_messages.h"
#include "core/errors/menu_messages.h"
#include "macros/menus/menu_ending.h"
#include "macros/pgc/audio_tracks.h"
#include "macros/pgc/pgc_video.h"
#include "macros/pgc/selection.h"
#include "macros/transcoding/default_transcode_params.h"
#include "macros/transcoding/forced_transcode.h"
#include "model/project/settings/transcode_params_editor.h"
#include "model/project/settings/vidurer_preset_editor.h"
#include "schema/stream/ancestor.h"
#include "sessions/movie_fixture.h"

namespace {

using namespace ZevavMacroUtils;
using namespace ZevavZR;
using TracksTest = MovieFixture;

// An AC-3 frame holds 1536 samples, which last 32 ms at 48 kHz.
constexpr double kAC3Frame = 0.032;

TEST_F(TracksTest, AnAudioTrackIsAddedThroughoutItsDomainUpToTheLimit) {
    const PGCEditor title = AddTitle();
    const PGCEditor sibling = Deduva::MakeNewPGC(root);
    // The chain has not been put into a title or menu yet, so there is no domain whose limit could
    // be checked. An empty editor gives a different error.
    EXPECT_EQ(CanCreateAudioTrack(sibling), msg::kWrongPGCType.code);
    EXPECT_EQ(CanCreateAudioTrack({}), msg::kInvalidEditor.code);
    Deduva::MovePGCTo1stVTSWithUniqueTitle(root, sibling);
    const PGCEditor others[] = {AddTitle(), AddMenu()};
    const PGCEditor title_menu = Deduva::MakeNewPGC(root);
    Deduva::MovePGCTo(root, title_menu,
                      {.domain = PlayerDomain::VideoManagerMenu, .language = Deduva::kEnglish});

    // Tracks are added until the check refuses. The limit is 8 for titles and 1 for menus, and
    // both end with the same error code.
    for (const PGCEditor& pgc : {title, title_menu}) {
        while (CanCreateAudioTrack(pgc) == 0) CreateAudioTrack(pgc);
        EXPECT_EQ(CanCreateAudioTrack(pgc), msg::kTooManyAudioTracks.code);
    }
    // No track was created through the sibling itself; it has eight because it shares the title
    // set. The chains in other domains must have none.
    EXPECT_EQ(sibling.GetLogicalTrackCount(ETrackType::Audio), 8u);
    EXPECT_EQ(title_menu.GetTrackCount(ETrackType::Audio), 1u);
    for (const PGCEditor& pgc : others) EXPECT_EQ(pgc.GetTrackCount(ETrackType::Audio), 0u);
}

TEST_F(TracksTest, AudioIsTrimmedToWholeFramesAndStaysInSync) {
    const Streams clip = ImportClip();
    const PGCEditor pgc = AddTitle(clip);
    const SegmentEditor audio = pgc.GetFirstAudioSegment();
    const double delay = clip.audio.StartTime() - clip.video.StartTime();

    // For the second pair, audio that leads by 5 ms has to start at 0.605 or later in its stream.
    // The next frame boundary is 19 * 0.032 = 0.608, so the segment begins at 0.003. Then 31 whole
    // frames fit, and it ends at 0.995, before the video does at 1.0.
    for (const auto& [start, length] : {std::pair{0.0, 2.0}, {0.6, 1.0}}) {
        pgc.GetFirstVideoSegment().SetESRelativeStart(start);
        pgc.GetFirstVideoSegment().SetPGCRelativePlayTime(length);
        TrimAudioToVideo(pgc, pgc.GetFirstAudioTrack());

        const double begins = audio.GetPGCRelativeStartTime();
        // Half a frame as both centre and tolerance means a range from 0 to one frame. Likewise
        // the end lies at most one frame before the video's end and not after it.
        EXPECT_NEAR(begins, kAC3Frame / 2, kAC3Frame / 2);
        EXPECT_NEAR(audio.GetPGCRelativeEndTime(), length - kAC3Frame / 2, kAC3Frame / 2);
        // The clip's audio leads by 5 ms, which is not worth its first frame.
        EXPECT_NEAR(audio.GetESRelativeStart() + delay, start + begins + (start == 0 ? delay : 0), 1e-9);
        // std::remainder measures the distance to the nearest multiple, so a rounding error just
        // below a frame boundary counts as tiny and not as almost a full frame.
        EXPECT_NEAR(std::remainder(audio.GetESRelativeStart(), kAC3Frame), 0, 1e-6);
        EXPECT_NEAR(std::remainder(audio.GetPGCRelativePlayTime(), kAC3Frame), 0, 1e-6);
    }
    // The length of the whole audio stream is returned, not that of the segment as just trimmed.
    EXPECT_EQ(GetMenuAudioDuration(pgc), clip.audio.Duration());
}

TEST_F(TracksTest, AudioThatMissesTheVideoIsRemoved) {
    const Streams clip = ImportClip();
    const PGCEditor menu = AddTitle(clip);
    Deduva::MovePGCToFirstVTSMenu(root, menu);
    for (const PGCEditor& pgc : {menu, AddTitle(clip)}) {
        EXPECT_QK_X(TrimAudioToVideo(pgc, pgc.GetFirstVideoTrack()), msg::kAudioTrackRequired);
        // The video now starts so far into its stream that no audio of the clip goes with it. The
        // audio segment must go, while the video is left alone.
        pgc.GetFirstVideoSegment().SetESRelativeStart(60);
        TrimAudioToVideo(pgc, pgc.GetFirstAudioTrack());
        EXPECT_EQ(pgc.GetFirstAudioTrack().GetSegmentCount(), 0u);
        EXPECT_TRUE(pgc.GetFirstVideoSegment().IsValid());

        // This segment refers to no stream, so there is nothing to align and the call fails
        // instead of removing it.
        AddSegment(pgc.GetFirstAudioTrack(), 0, 1);
        EXPECT_QK_X(TrimAudioToVideo(pgc, pgc.GetFirstAudioTrack()), msg::kInvalidStreamReference);
    }

    // Audio of the clip in a title without video.
    const PGCEditor silent = AddTitle(clip);
    silent.GetFirstVideoTrack().RemoveAllSegments();
    EXPECT_QK_X(TrimAudioToVideo(silent, silent.GetFirstAudioTrack()), msg::kInvalidStreamReference);
}

TEST_F(TracksTest, ClearingSelectedTracksKeepsTheDomainInStep) {
    const PGCEditor other = AddTitle();
    const PGCEditor pgc = AddTitle();
    CreateAudioTrack(pgc);
    CreateAudioTrack(pgc);
    pgc.InsertEntryPointByTime(5);
    for (const EDecodeStreamType display : {EDecodeStreamType::Wide, EDecodeStreamType::Letterbox}) {
        const TrackEditor track = pgc.AddTrack(ETrackType::Subpicture, false);
        track.SetLogicalSequence(1);
        track.SetDecodingStreamType(display);
    }
    // The other title is selected first, so that selecting tracks of the second one has to move
    // the selection over. A track paired with the wrong chain is refused.
    Deduva::SelectPGC(other);
    EXPECT_QK_X(SelectTrack(root, pgc, other.GetTrack(0), true, false), msg::kPGCTrackMismatch);

    SelectTrack(root, pgc, pgc.GetFirstVideoTrack(), true, false);
    SelectTrack(root, pgc, pgc.GetFirstAudioTrack(), true, false);
    EXPECT_EQ(GetSelectedMoviePGC(root), pgc);
    // With true the chapters stay even though the video is cleared; with false, further down, they
    // shrink to the one at the start.
    ClearSelectedTracks(root, true);
    EXPECT_EQ(pgc.GetStreamAttributes().GetAudio().GetStreamCount(), 1u);
    // Two displays of one stream.
    EXPECT_EQ(pgc.GetStreamAttributes().GetSubpicture().GetStreamCount(), 1u);
    // The first of two audio tracks was cleared, so the second moves up to number 1 and leaves no
    // gap.
    EXPECT_EQ(pgc.GetFirstAudioTrack().GetLogicalSequence(), 1u);
    EXPECT_EQ(pgc.GetEPCount(), 2u);

    SelectTrack(root, pgc, pgc.GetFirstVideoTrack(), true, false);
    ClearSelectedTracks(root, false);
    EXPECT_EQ(pgc.GetEPCount(), 1u);
}

TEST_F(TracksTest, EachKindOfStillReplacesTheOthers) {
    using enum eStillTimeFlavor;
    for (const PGCEditor& pgc : {AddMenu(), AddTitle()}) {
        AddSegment(pgc.GetFirstVideoTrack(), 0, 1);
        AddSegment(pgc.AddTrack(ETrackType::Audio), 0, 3);
        AddSegment(pgc.AddTrack(ETrackType::Subpicture), 0, 3);
        const SegmentEditor highlight = AddSegment(pgc.GetFirstHLITrack(), 0, 3);

        // The order makes each setting follow a different one, so anything left over from the last
        // still would show up in what is read back.
        for (const MenuStillTime still :
             {MenuStillTime{Timed, 5}, {Timed, 2}, {Infinite}, {Timed, 1}, {None}}) {
            SetMenuStillTime(pgc, still.flavor, still.seconds);
            EXPECT_EQ(GetMenuStillTime(pgc), still);
            // In a menu the highlight has to last through the still, or the buttons would vanish:
            // it ends at 8 for the first still and at 5 for the second. The times are not added
            // up. In a title it stays at 3.
            EXPECT_EQ(highlight.GetPGCRelativeEndTime(), pgc.IsMenuPGC() ? 3 + still.seconds : 3);
        }
        FixSPUandHLI(pgc, -1);
        EXPECT_EQ(highlight.GetPGCRelativePlayTime(), 0.4004);
    }
}

TEST_F(TracksTest, AChosenPresetDecidesTheAspectRatio) {
    // A chain without video has no ratio to go by and counts as 4:3.
    for (const PGCEditor& empty : {AddTitle(), AddMenu()}) EXPECT_TRUE(Deduva::IsAspecRatio_4x3(empty));
    const Streams clip = ImportClip();
    const PGCEditor pgc = AddTitle(clip);
    EXPECT_EQ(Deduva::GetFirstVideoFileName(pgc), u"clip");

    // This value yields no ratio from the segment, which leaves the same fallback as for a chain
    // without video.
    clip.video.GetStreamInfo().SetAspectRatio(eAspectRatioType{3});
    EXPECT_FALSE(Deduva::HasAspectRatioFromSegment(pgc));
    EXPECT_TRUE(Deduva::IsAspecRatio_4x3(pgc));
    clip.video.GetStreamInfo().SetAspectRatio(eAspectRatioType::Wide);
    EXPECT_FALSE(Deduva::IsAspecRatio_4x3(pgc));

    root.GetVidurerPresets().Append().SetPresetName(u"Narrow");
    // The session refers to the preset by name. The stream is still wide, so the answer changes
    // because the preset comes first; its own ratio was left as created.
    entry.SetTranscodePresetName(u"Narrow");
    EXPECT_TRUE(Deduva::IsAspecRatio_4x3(pgc));
}

TEST_F(TracksTest, EachProjectTypeHasItsOwnTranscodeDefaults) {
    // The last row uses a type without a name: it gets the values of a standard DVD, although its
    // sub type would raise a DVD to 8'000'000 and Dolby. The PCM rate is 48'000 * 16 bits * 2
    // channels = 1'536'000.
    const struct {
        eProjectType type;
        eSubProjectType sub_type;
        bool ntsc;
        eMPEGType format;
        std::uint32_t width, height, video_bit_rate;
        eAudioSelector audio;
        double sampling_rate;
        std::uint32_t audio_bit_rate;
    } cases[] = {
        {eProjectType::DVD, eSubProjectType::Standard, true, eMPEGType::MPEG2, 720, 480, 7'000'000,
         eAudioSelector::PCM, 48'000, 1'536'000},
        {eProjectType::DVD, eSubProjectType::VideoRecording, false, eMPEGType::MPEG2, 720, 576, 8'000'000,
         eAudioSelector::Dolby, 48'000, 384'000},
        {eProjectType::SVCD, eSubProjectType::VideoRecording, false, eMPEGType::MPEG2, 480, 576, 2'300'000,
         eAudioSelector::MPEG, 44'100, 224'000},
        {eProjectType::VCD, eSubProjectType::Standard, true, eMPEGType::MPEG1, 352, 240, 1'100'000,
         eAudioSelector::MPEG, 44'100, 224'000},
        {eProjectType{7}, eSubProjectType::VideoRecording, false, eMPEGType::MPEG2, 720, 576, 7'000'000,
         eAudioSelector::PCM, 48'000, 1'536'000},
    };
    const TranscodeParamsEditor params = root.GetTranscodeParams();
    // The rows share one project, so each has to overwrite every value that the row before it
    // left.
    for (const auto& row : cases) {
        root.SetProjectType(row.type);
        root.GetZROverview().SetSubProjectType(row.sub_type);
        root.GetZROverview().SetIsNTSC(row.ntsc);
        SetDefaultTranscodeParams(root);
        const auto type = static_cast<std::uint32_t>(row.type);
        EXPECT_EQ(params.GetMPEGFormat(), row.format) << type;
        EXPECT_EQ(params.GetAspectRatio(), eAspectRatioType::Standard) << type;
        EXPECT_EQ(params.GetVideoFormat(), row.ntsc ? eVideoFormatType::NTSC : eVideoFormatType::PAL) << type;
        EXPECT_EQ(params.GetSrcHDim(), row.width) << type;
        EXPECT_EQ(params.GetSrcVDim(), row.height) << type;
        EXPECT_EQ(params.GetProgressiveSeq(), row.type == eProjectType::VCD) << type;
        EXPECT_EQ(params.GetMeanBitrate(), row.video_bit_rate) << type;
        EXPECT_EQ(params.GetAudioBitsPerChannel(), 16u) << type;
        EXPECT_EQ(params.GetAudioChannels(), 2u) << type;
        EXPECT_EQ(params.GetAudioSamplingRate(), row.sampling_rate) << type;
        EXPECT_EQ(params.GetAudioFormat(), row.audio) << type;
        EXPECT_EQ(params.GetAudioBitrate(), row.audio_bit_rate) << type;
    }
}

TEST_F(TracksTest, StreamsAreForcedToTheRatesOfTheProjectType) {
    const Streams clip = ImportClip();
    const PGCEditor pgc = AddTitle(clip);
    root.SetProjectType(eProjectType::VCD);
    SetDefaultTranscodeParams(root);
    EXPECT_EQ(root.GetTranscodeParams().GetSrcVDim(), 240u);
    EXPECT_TRUE(ForceTranscodeOfFirstStreams(root, pgc));
    // The forced rates are those of the Video CD row in the table of defaults above.
    EXPECT_EQ(GetForcedTranscodeBitRate(root, clip.video), 1'100'000u);
    EXPECT_EQ(GetForcedTranscodeBitRate(root, clip.audio), 224'000u);

    // The audio is within the rate of a DVD's linear PCM.
    root.SetProjectType(eProjectType::DVD);
    SetDefaultTranscodeParams(root);
    // A stream that is already marked as transcoded is not forced again. The audio keeps the
    // 224'000 of the Video CD round and is not raised to the PCM rate.
    clip.video.GetStreamInfo().SetTranscoded(true);
    EXPECT_FALSE(ForceTranscodeOfFirstStreams(root, pgc));
    EXPECT_FALSE(IsForcedToTranscode(root, clip.video));
    EXPECT_EQ(GetForcedTranscodeBitRate(root, clip.audio), 224'000u);

    // Nor is a transcode's result, which names the stream that it was made from.
    clip.video.GetStreamInfo().SetTranscoded(false);
    // The transcoded mark was taken off first, so the ancestor alone has to keep the stream from
    // being encoded once more.
    clip.video.GetStreamInfo().GetAncestor().SetsfReference(entry.Name());
    EXPECT_FALSE(ForceTranscodeOfFirstStreams(root, pgc));
    EXPECT_FALSE(IsForcedToTranscode(root, clip.video));
}

}  // namespace
