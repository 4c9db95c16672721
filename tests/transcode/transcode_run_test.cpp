#include "macros/transcoding/transcode_run.h"

#include <gmock/gmock.h>

#include "macros/pgc/move_pgc.h"
#include "macros/pgc/new_pgc.h"
#include "macros/project/project_folders.h"
#include "macros/transcoding/auto_presets.h"
#include "macros/transcoding/default_transcode_params.h"
#include "model/project/assets/asset_bin_editor.h"
#include "model/project/assets/project_assets_editor.h"
#include "model/project/navigation/entry_point_array.h"
#include "model/project/pgc/pgc_array.h"
#include "schema/deduva/stream_ref.h"
#include "schema/stream/ancestor.h"
#include "sessions/legalize.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/locations.h"
#include "support/media.h"
#include "transcode/encoder_fixtures.h"
#include "transcode/policy/stream_snapping.h"
#include "transcode/policy/transcode_jobs.h"
#include "transcode/policy/transcode_state.h"
#include "transcode/transcode_exceptions.h"
#include "transcode/transcode_fixture.h"
#include "upgrade/project_file.h"

namespace test {
namespace {

using namespace TranscodeUtilities;

/// A PAL title of 4 s of 704-wide MPEG-2 video in groups of 12 pictures, which the disc takes only once it
/// is transcoded, with a chapter at the group that starts at 1.92 s.
class TranscodeRun : public TranscodeFixture {
protected:
    TranscodeRun() : TranscodeFixture(/*ntsc=*/false) {
        ZevavZR::AddAutoPresets(root);
        const std::vector<DVDStream> streams = ImportMedia(Clip());
        video = streams.at(0);
        source = entry.Name();
        title = Deduva::MakeNewPGC(root);
        Deduva::MovePGCToUniqueVTSTitle(root, title);
        ZevavMacroUtils::CreateFirstStream(title.GetFirstVideoTrack(), entry, video);
        // On a picture of the source at which a chapter can start.
        title.InsertEntryPointByTime(1.92);
        SnapEntryPointsToStreams(title);
        chapter = title.GetEntryPointArray().Get(1).GetPGCRelativeTime();
    }

    static std::string Clip() {
        return CachedMedia(
            "clip704_closed.m2v",
            "-f lavfi -i testsrc2=size=704x576:rate=25 -t 4 -c:v mpeg2video -g 12 -bf 2 "
            "-flags +cgop -sc_threshold 1000000000 -aspect 4:3 -b:v 5M -maxrate 8M -bufsize 1835k "
            "-f mpeg2video");
    }

    SegmentEditor Segment() const { return title.GetFirstVideoTrack().GetSegment(0); }
    std::string PlayedEntry() const { return Segment().GetSegmentStreamRef().GetSFRef(); }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const SFEditor& sf : root.GetSFSet().Sessions()) names.push_back(sf.Name());
        return names;
    }
    /// The project file as text, without the counters that make names unique: a revert leaves them raised,
    /// so that no name of the transcode is given again.
    std::string SavedProject() const {
        ZREditorMacros::SaveZR(root);
        return RunShell(Quoted(BuildPath("bin/deduva")) + " dump " + Quoted(Path("project.zr")) +
                        " | sed '/uniqueCounts =/,/};/d'")
            .out;
    }
    std::string TranscodesFolder() const { return Path("Sources/Transcodes"); }
    std::string Listing(const std::string& folder) const {
        return RunShell("ls -A " + Quoted(folder) + " 2>/dev/null").out;
    }

    const ZREditor& root = *project;
    DVDStream video;
    std::string source;
    PGCEditor title;
    double chapter = 0;
};

TEST_F(TranscodeRun, EncodesTheEntryIntoAFolderOfItsOwnAndMovesTheProjectToIt) {
    PreBuildTranscode(root, tickler, 0);

    EXPECT_EQ(Listing(TranscodesFolder()), "clip704_closed_m2v\n");
    EXPECT_EQ(Listing(TranscodesFolder() + "/clip704_closed_m2v"),
              "clip704_closed_m2v.m2v\nclip704_closed_m2v.ses\n");
    const StreamRefEditor played = Segment().GetSegmentStreamRef();
    ASSERT_NE(played.GetSFRef(), source);
    // The source entry is left to nothing, and goes.
    EXPECT_THAT(Entries(), testing::ElementsAre(played.GetSFRef()));
    const DVDStream result = BasicSessionFileMgr(root, played.GetSFRef(), played.GetStreamID()).GetStream();
    EXPECT_EQ(result.GetStreamInfo().GetAncestor().GetsfReference(), source);
    EXPECT_EQ(static_cast<std::uint32_t>(result.GetStreamInfo().GetAncestor().GetstreamID()), video.ID());
    EXPECT_TRUE(IsTranscoded(root, played.GetSFRef()));
    EXPECT_EQ(result.GetStreamInfo().GetHSize(), 720);
    EXPECT_NEAR(Segment().GetPGCRelativePlayTime(), 4.0, 0.05);

    // The chapter keeps its time, on an intra picture.
    const EntryPointArray chapters = title.GetEntryPointArray();
    ASSERT_EQ(chapters.Size(), 2u);
    EXPECT_NEAR(chapters.Get(1).GetPGCRelativeTime(), chapter, 1e-6);
    EXPECT_THAT(IntraFrames(TranscodesFolder() + "/clip704_closed_m2v/clip704_closed_m2v.m2v"),
                testing::Contains(static_cast<int>(std::lround(chapter * 25))));
}

TEST_F(TranscodeRun, ACancelLeavesNoResultAndTheProjectAsItWas) {
    const std::vector<std::string> before = Entries();
    progress.cancel_at = 0.5;
    EXPECT_QK_X(PreBuildTranscode(root, tickler, 0), -19012);
    EXPECT_EQ(Listing(TranscodesFolder()), "");
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(PlayedEntry(), source);
}

TEST_F(TranscodeRun, ACancelInTheSecondEntryTakesAwayTheFirstEntrysResultToo) {
    // A second title of its own entry, encoded after the first.
    const SFEditor first = entry;
    entry = root.AddSF();
    const DVDStream second = ImportMedia(Clip(), "second.m2v").at(0);
    const PGCEditor other = Deduva::MakeNewPGC(root);
    Deduva::MovePGCToUniqueVTSTitle(root, other);
    ZevavMacroUtils::CreateFirstStream(other.GetFirstVideoTrack(), entry, second);
    const std::vector<std::string> before = Entries();

    progress.cancel_in = second.GetFile().LeafName();
    progress.cancel_at = 0.5;
    EXPECT_QK_X(PreBuildTranscode(root, tickler, 0), -19012);
    EXPECT_THAT(progress.calls, testing::IsSupersetOf({"source clip704_closed.m2v", "source second.m2v"}));
    EXPECT_EQ(Listing(TranscodesFolder()), "");
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(PlayedEntry(), first.Name());
}

TEST_F(TranscodeRun, AWriteThatFailsLeavesNoResultAndTheProjectAsItWas) {
    const std::vector<std::string> before = Entries();
    {
        const FileSizeLimit limit(200'000);
        EXPECT_THROW(PreBuildTranscode(root, tickler, 0), TranscodeExceptions::ErrorWritingSamples);
    }
    EXPECT_EQ(Listing(TranscodesFolder()), "");
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(PlayedEntry(), source);
}

/// A second title, of a film with two sounds, in an entry of its own.
class TranscodeRunOfSounds : public TranscodeRun {
protected:
    /// Of `media`, a film with two sounds.
    explicit TranscodeRunOfSounds(const std::string& media = Film("mpeg2_two_aac_3s.mkv", "-c:a aac")) {
        entry = root.AddSF();
        film = entry.Name();
        streams = ImportMedia(media, "film.mkv");
        for (const DVDStream& stream : streams) ids.push_back(stream.ID());
        const PGCEditor other = Deduva::MakeNewPGC(root);
        Deduva::MovePGCToUniqueVTSTitle(root, other);
        ZevavMacroUtils::CreateFirstStream(other.GetFirstVideoTrack(), entry, streams.at(0));
        film_title = other;
    }

    /// 3 s of MPEG-2 with two sounds, of 48 and 44.1 kHz, which `sound` codes.
    static std::string Film(const std::string& name, const std::string& sound) {
        return CachedMedia(
            name,
            "-f lavfi -i testsrc2=size=704x576:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 "
            "-f lavfi -i sine=frequency=660:sample_rate=44100 -t 3 -map 0 -map 1 -map 2 "
            "-c:v mpeg2video -b:v 4M " +
                sound + " -f matroska");
    }

    /// The host hears of the video's steps, then of each sound's at its turn, all of the film.
    void ExpectEachStepTold() const {
        ASSERT_EQ(progress.messages.size(), 4u);
        for (std::size_t i = 0; i < progress.messages.size(); ++i) {
            const char* step[] = {"Transcoding Video", "Importing Video", "Transcoding Audio",
                                  "Transcoding Audio"};
            EXPECT_THAT(progress.messages[i], testing::StartsWith(step[i]));
            EXPECT_THAT(progress.messages[i], testing::EndsWith("/film.mkv"));
        }
    }

    /// The title plays the film's result, whose two sounds are AC-3 of the film's length, each of its own
    /// stream of the source.
    void ExpectBothSoundsInTheResult() const {
        const std::string result = FilmPlayed();
        ASSERT_NE(result, film);
        BasicSessionFileMgr media(root.GetSF(result), 0);
        ASSERT_EQ(media.GetStreamCount(), 3u);
        for (std::uint32_t index = 1; index < 3; ++index) {
            const DVDStream sound_result = media.GetStreamByIndex(index);
            EXPECT_EQ(sound_result.ClassType(), Stream::eStreamClassAudioAC3);
            EXPECT_NEAR(sound_result.Duration(), 3.0, 0.05);
            EXPECT_EQ(static_cast<std::uint32_t>(sound_result.GetStreamInfo().GetAncestor().GetstreamID()),
                      ids.at(index));
        }
    }

    void ExpectACancelLeavesNoResult() {
        const std::vector<std::string> before = Entries();
        for (const std::int32_t stage :
             {ExtendedTranscodeInfo::kVideoEncode, ExtendedTranscodeInfo::kAudioEncode}) {
            SCOPED_TRACE(stage);
            progress.SetCancelled(false);
            progress.cancel_in_stage = stage;
            progress.cancel_at = 0.5;
            EXPECT_QK_X(PreBuildTranscode(root, tickler, 0, {film}), -19012);
            EXPECT_EQ(Listing(TranscodesFolder()), "");
            EXPECT_EQ(Entries(), before);
            EXPECT_EQ(FilmPlayed(), film);
            EXPECT_FALSE(progress.told_elsewhere);
        }
    }

    std::string FilmPlayed() const {
        return film_title.GetFirstVideoTrack().GetSegment(0).GetSegmentStreamRef().GetSFRef();
    }

    std::string film;
    std::vector<DVDStream> streams;
    std::vector<std::uint32_t> ids;  ///< Of the streams, whose entry goes with its transcode.
    PGCEditor film_title;
};

// The sounds are encoded beside the video; the host hears of each at its turn, on its own thread, and the
// results are named as they are when one stream is encoded after the other.
TEST_F(TranscodeRunOfSounds, EachSoundIsToldAtItsTurnAndNamedInItsOrder) {
    ASSERT_EQ(streams.size(), 3u);
    PreBuildTranscode(root, tickler, 0, {film});

    EXPECT_EQ(Listing(TranscodesFolder() + "/film_mkv"),
              "film_mkv.ac3\nfilm_mkv.m2v\nfilm_mkv.ses\nfilm_mkv_" + std::to_string(ids.at(2)) + ".ac3\n");
    EXPECT_FALSE(progress.told_elsewhere);
    ExpectEachStepTold();
    const std::vector<std::string> sound = {"source film.mkv", "stage 1", "pass 1", "passes 1", "stage 2"};
    ASSERT_GE(progress.calls.size(), 2 * sound.size());
    EXPECT_EQ(std::vector(progress.calls.end() - 10, progress.calls.end() - 5), sound);
    EXPECT_EQ(std::vector(progress.calls.end() - 5, progress.calls.end()), sound);
    // Each sound's progress runs from 0 to 1.
    ASSERT_FALSE(progress.sound_fractions.empty());
    EXPECT_EQ(progress.sound_fractions.front(), 0.0);
    EXPECT_EQ(progress.sound_fractions.back(), 1.0);
    EXPECT_GE(std::ranges::count(progress.sound_fractions, 1.0), 2);

    ExpectBothSoundsInTheResult();
}

// A cancel in either the video or a sound stops both, and leaves nothing of the film.
TEST_F(TranscodeRunOfSounds, ACancelInTheVideoOrTheSoundLeavesNoResult) { ExpectACancelLeavesNoResult(); }

/// A film whose first sound the disc keeps as it is, AC-3 of 48 kHz; the second is encoded.
class TranscodeRunOfAKeptSound : public TranscodeRunOfSounds {
protected:
    TranscodeRunOfAKeptSound()
        : TranscodeRunOfSounds(Film("mpeg2_ac3_aac_3s.mkv", "-c:a:0 ac3 -c:a:1 aac")) {}
};

// The kept sound is copied beside the video, ahead of its turn, and told and named at its turn as the
// encoded one is: the file holds the container's frames, and nothing else is left in the folder.
TEST_F(TranscodeRunOfAKeptSound, IsCopiedBesideTheVideoAndTakenUpAtItsTurn) {
    ASSERT_EQ(streams.size(), 3u);
    PreBuildTranscode(root, tickler, 0, {film});

    const std::string folder = TranscodesFolder() + "/film_mkv";
    EXPECT_EQ(Listing(folder),
              "film_mkv.ac3\nfilm_mkv.m2v\nfilm_mkv.ses\nfilm_mkv_" + std::to_string(ids.at(2)) + ".ac3\n");
    EXPECT_FALSE(progress.told_elsewhere);
    ExpectEachStepTold();
    const std::string frames = Path("frames.ac3");
    RunShell("ffmpeg -v error -i " + Quoted(Path("film.mkv")) + " -map 0:1 -c copy -f ac3 " + Quoted(frames));
    EXPECT_EQ(ReadFile(folder + "/film_mkv.ac3"), ReadFile(frames));

    ExpectBothSoundsInTheResult();
}

TEST_F(TranscodeRunOfAKeptSound, ACancelInTheVideoOrTheSoundLeavesNoResult) { ExpectACancelLeavesNoResult(); }

TEST_F(TranscodeRun, ARevertGivesBackTheProjectByteForByte) {
    root.GetProjectAssets().GetAssetBin().AddChildSFRef(source);
    const std::string saved = SavedProject();
    ASSERT_THAT(saved, testing::HasSubstr("pgcRelativeTime"));

    PreBuildTranscode(root, tickler, 0);
    const std::string transcode = PlayedEntry();
    ASSERT_NE(transcode, source);
    // The asset keeps the source, which knows its transcode.
    EXPECT_THAT(Entries(), testing::UnorderedElementsAre(source, transcode));

    RevertTranscodedStreams(root, {source});
    EXPECT_EQ(PlayedEntry(), source);
    EXPECT_THAT(Entries(), testing::ElementsAre(source));
    EXPECT_EQ(SavedProject(), saved);
    // The transcode's files stay.
    EXPECT_EQ(Listing(TranscodesFolder()), "clip704_closed_m2v\n");

    RevertTranscodedStreams(root, {source});
    EXPECT_EQ(SavedProject(), saved);
}

/// A title of a container that only the decoders read, whose times have no entries to be moved onto.
TEST_F(TranscodeRun, ARevertToASourceThatCannotBeNavigatedGivesBackTheProjectWhole) {
    entry = root.AddSF();
    const std::string container = entry.Name();
    const std::vector<DVDStream> streams = ImportMedia(
        CachedMedia(
            "h264_aac_2s.mkv",
            "-f lavfi -i testsrc2=size=320x240:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 -t 2 "
            "-c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -f matroska"),
        "film.mkv");
    ASSERT_FALSE(streams.at(0).IsNavigable());
    const PGCEditor other = Deduva::MakeNewPGC(root);
    Deduva::MovePGCToUniqueVTSTitle(root, other);
    ZevavMacroUtils::CreateFirstStream(other.GetFirstVideoTrack(), entry, streams.at(0));
    const SegmentEditor segment = other.GetFirstVideoTrack().GetSegment(0);
    for (const std::string& name : {source, container})
        root.GetProjectAssets().GetAssetBin().AddChildSFRef(name);
    const double start = segment.GetESRelativeStart();
    const double play_time = segment.GetPGCRelativePlayTime();

    PreBuildTranscode(root, tickler, 0);
    ASSERT_NE(segment.GetSegmentStreamRef().GetSFRef(), container);
    ASSERT_TRUE(CanBeReverted(root, segment.GetSegmentStreamRef().GetSFRef()));
    RevertTranscodedStreams(root, {source, container});

    EXPECT_EQ(segment.GetSegmentStreamRef().GetSFRef(), container);
    EXPECT_THAT(Entries(), testing::UnorderedElementsAre(source, container));
    EXPECT_EQ(segment.GetSegmentStreamRef().GetStreamID(), streams.at(0).ID());
    EXPECT_DOUBLE_EQ(segment.GetESRelativeStart(), start);
    EXPECT_NEAR(segment.GetPGCRelativePlayTime(), play_time, 0.04);
    const AssetBinEditor assets = root.GetProjectAssets().GetAssetBin();
    std::vector<std::string> encoded;
    for (auto asset = assets.begin_assets(); asset != assets.end_assets(); ++asset)
        encoded.push_back(AssetRefEditor(*asset).GetMostEncodedRef(root));
    EXPECT_THAT(encoded, testing::UnorderedElementsAre(source, container));
}

TEST_F(TranscodeRun, ASegmentMarkedForTranscodingIsEncodedAlone) {
    video.GetStreamInfo().SetForceToTranscodeForDVD(true);
    const SegmentEditor segment = Segment();
    segment.SetESRelativeStart(0.96);
    segment.SetPGCRelativePlayTime(1.92);

    TranscodeStreams(root, tickler);

    EXPECT_NE(PlayedEntry(), source);
    // The source stays, and the segment plays the whole of its own transcode.
    EXPECT_THAT(Entries(), testing::Contains(source));
    EXPECT_EQ(segment.GetESRelativeStart(), 0.0);
    EXPECT_NEAR(segment.GetPGCRelativePlayTime(), 1.92, 0.05);
    EXPECT_EQ(Listing(TranscodesFolder()), "");
}

TEST_F(TranscodeRun, APerSegmentRunMakesAC3OfTheSegmentOfAWav) {
    entry = root.AddSF();
    const DVDStream tone =
        ImportMedia(CachedMedia("tone20.wav", "-f lavfi -i sine=r=48000:d=20 -ac 2 -c:a pcm_s16le"),
                    "tone.wav")
            .at(0);
    const std::string wav = entry.Name();
    title.AddTrack(ETrackType::Audio);
    ZevavMacroUtils::CreateFirstStream(title.GetFirstAudioTrack(), entry, tone);
    const SegmentEditor audio = title.GetFirstAudioTrack().GetSegment(0);
    audio.SetESRelativeStart(5);
    audio.SetPGCRelativePlayTime(10);
    root.GetZROverview().SetConvertAudioToAC3(true);

    TranscodeStreams(root, tickler);

    const StreamRefEditor played = audio.GetSegmentStreamRef();
    ASSERT_NE(played.GetSFRef(), wav);
    const DVDStream result = BasicSessionFileMgr(root, played.GetSFRef(), played.GetStreamID()).GetStream();
    EXPECT_EQ(result.ClassType(), Stream::eStreamClassAudioAC3);
    EXPECT_NEAR(result.Duration(), 10.0, 0.032);
    EXPECT_EQ(audio.GetESRelativeStart(), 0.0);
    EXPECT_NEAR(audio.GetPGCRelativePlayTime(), result.Duration(), 1e-6);
    EXPECT_THAT(Entries(), testing::Contains(wav));
    EXPECT_THAT(Listing(ZREditorMacros::GetTranscodesDirectory(root).FullPath()),
                testing::HasSubstr("tone_wav"));
}

// On a Video CD the run first has the sound and the pictures of a film aligned. A film that fits the disc's
// multiplex keeps a mark that was set before, say by a build that found its rate too high, and is encoded;
// the mark of another kind of disc counts for nothing.
TEST_F(TranscodeRun, OnAVideoCDTheAlignmentKeepsAFilmsMark) {
    root.SetProjectType(eProjectType::VCD);
    ZevavZR::SetDefaultTranscodeParams(root);
    entry = root.AddSF();
    const std::vector<DVDStream> streams =
        ImportMedia(CachedMedia("vcd_grey.mpg",
                                "-f lavfi -i color=c=gray:size=352x288:rate=25 -f lavfi -i "
                                "sine=r=44100 -t 2 -aspect 4:3 -target pal-vcd"),
                    "vcd.mpg");
    const std::string vcd_entry = entry.Name();
    const PGCEditor movie = Deduva::MakeNewPGC(root);
    Deduva::MovePGCToUniqueVTSTitle(root, movie);
    ZevavMacroUtils::CreateFirstStream(movie.GetFirstVideoTrack(), entry, streams.at(0));
    ZevavMacroUtils::CreateFirstStream(movie.AddTrack(ETrackType::Audio), entry, streams.at(1));
    root.GetPGCArray().Delete(root.GetPGCArray().IndexOf(title.Name()));
    const std::uint32_t video_id = streams.at(0).GetStreamInfo().GetUniqueID();
    ASSERT_TRUE(SourceMedia::Legalize(root, streams.at(0)).empty());
    const auto mark = [&](bool dvd, bool vcd) {
        const BasicSessionFileMgr media(root, vcd_entry, video_id);
        media.GetStream().GetStreamInfo().SetForceToTranscodeForDVD(dvd);
        media.GetStream().GetStreamInfo().SetForceToTranscodeForVCD(vcd);
        media.GetSession().Save();
    };
    const SegmentEditor segment = movie.GetFirstVideoTrack().GetSegment(0);

    mark(true, false);
    const std::vector<std::string> before = Entries();
    TranscodeStreams(root, tickler);
    EXPECT_EQ(segment.GetSegmentStreamRef().GetSFRef(), vcd_entry);
    EXPECT_EQ(Entries(), before);

    mark(false, true);
    TranscodeStreams(root, tickler);
    EXPECT_NE(segment.GetSegmentStreamRef().GetSFRef(), vcd_entry);
    const BasicSessionFileMgr media(root, vcd_entry, video_id);
    EXPECT_TRUE(media.GetStream().GetStreamInfo().GetForceToTranscodeForVCD());
}

TEST(MakeUniqueSubfolder, NumbersTheNamesThatAreTaken) {
    TempDir folder;
    const FileSpec parent(folder.Path());
    EXPECT_EQ(MakeUniqueSubfolder(parent, "movie.mpg").LeafName(), "movie_mpg");
    EXPECT_EQ(MakeUniqueSubfolder(parent, "movie.mpg").LeafName(), "movie_001_mpg");
    EXPECT_EQ(MakeUniqueSubfolder(parent, "movie.mpg").LeafName(), "movie_002_mpg");
    EXPECT_EQ(MakeUniqueSubfolder(parent, "clip").LeafName(), "clip");
    EXPECT_EQ(MakeUniqueSubfolder(parent, "clip").LeafName(), "clip_001");
}

}  // namespace
}  // namespace test
