// The passes that look into a project's media: the size estimate, and preservation on an edited disc.

#include "core/errors/edit_disc_errors.h"
#include "dvd/plan/edit_disc/preservation.h"
#include "dvd/plan/edit_disc/preservation_check.h"
#include "dvd/plan/es_plan.h"
#include "dvd/plan/estimate/disc_usage_estimator.h"
#include "dvd/plan/estimate/es_plan_blocks.h"
#include "dvd/plan/estimate/pgc_usage.h"
#include "dvd/plan/layout/video_ts_layout.h"
#include "dvd/plan/planner_fixture.h"
#include "model/project/settings/vol_info_editor.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/session_fixture.h"

namespace {

using testing::HasSubstr;

// Joins an imported session to a plan of the same project. `plan` is built on the project's tree
// and `author` on `plan`, so they must stay declared in this order.
class PlannedMediaTest : public SessionFixture {
protected:
    /// A title of the first video and audio of the entry.
    PGCEditor AddMovie() const {
        const PGCEditor pgc = author.AddTitle();
        // The title also needs a title pointer that names its PGC.
        author.Editor().GetTitleSRPArray().Append().SetBPIDReference(pgc.Name());
        AddWholeStream(pgc.AddTrack(ETrackType::Video), entry.GetFirstVideoStreamID());
        AddWholeStream(pgc.AddTrack(ETrackType::Audio), entry.GetFirstAudioStreamID());
        return pgc;
    }

    // The segment covers the stream from 0 to its full duration, so nothing is trimmed. `stream`
    // is a reference obtained from `media`, which has to stay alive while it is used.
    void AddWholeStream(const TrackEditor& track, std::uint32_t id) const {
        const BasicSessionFileMgr media(entry, id);
        const DVDStream& stream = media.GetStream();
        track.InsertSegment(entry.Name(), id, "stream", stream.ClassType(), 0, stream.Duration());
    }

    CVolumePlan plan{static_cast<AVTree*>(project->Node())};
    test::TitleSetAuthor author{plan};
};

TEST_F(PlannedMediaTest, TheEstimateOfCompliantMediaIsCloseToTheirSize) {
    const test::Bytes clip = DVDClip();
    Import(Write("clip.mpg", clip));
    const PGCEditor pgc = AddMovie();
    author.Plan();

    DiscUsageEstimator estimator(plan);
    const double sectors = static_cast<double>(clip.size()) / 2048;
    // The clip is already multiplexed, so its size in sectors of 2048 bytes is the measure; the
    // estimate may be off by 5 percent.
    EXPECT_NEAR(estimator.TitleBlocks(0), sectors, sectors / 20);
    EXPECT_NEAR(DiscUsageForPGC(pgc), sectors, sectors / 20);
    // The fixed part on top of the title includes 3 + 19 blocks for the manager's information file
    // and its backup, and 5 for each copy of the title set's.
    EXPECT_EQ(estimator.TotalBlocks(), estimator.TitleBlocks(0) + (3 + 19) + 2 * 5 + (278 + 5));

    project->SetProjectType(eProjectType::VCD);
    pgc.SetUserPlayTime(10.5);
    EXPECT_EQ(DiscUsageForPGC(pgc), 1125u);
}

TEST_F(PlannedMediaTest, VideoThatWillBeTranscodedIsEstimatedByItsRate) {
    ImportMovie();
    CESPlan streams(false, false);
    CESTrack& video = streams.AddTrack();
    // The session holds an MPEG movie, but the track claims DV, so the size of the existing stream
    // cannot serve as the estimate.
    video.format = Stream::eStreamClassDVVideo;
    video.segments = {
        {.SFRef = entry.Name(), .StreamID = entry.GetFirstVideoStreamID(), .duration = kTicksPerSecond},
        {.SFRef = "gone", .StreamID = 1, .duration = kTicksPerSecond}};
    // The second segment names a session that was not imported; the estimate must still give a
    // result.
    EXPECT_EQ(ESPlanBlocks(*project, streams, 1.0, {.use_defaults = true}), 377u);
}

TEST_F(PlannedMediaTest, TheROMFolderIsMeasuredOnce) {
    project->GetVolInfo().SetDVDROMPath(Path("rom"));
    // A folder that does not exist yet counts as 0, and that result is not held on to: the next
    // estimator finds the files.
    EXPECT_EQ(DiscUsageEstimator(plan).DVDROMBlocks(), 0u);

    Write("rom/one", test::Bytes(1));
    Write("rom/below/two", test::Bytes(2049));
    // The alias leads back to the folder above it, so a walk that followed it would go round in
    // circles.
    Spec("rom/below/loop").CreateAlias(Spec("rom"));
    // The files need 1 and 2 blocks, as 2,049 bytes do not fit into one; the expected total is 2
    // more than that.
    EXPECT_EQ(DiscUsageEstimator(plan).DVDROMBlocks(), 5u);
    Write("rom/three", test::Bytes(1));
    // Still 5 although a file was added and the estimator is a new one: the measured size outlives
    // the estimator.
    EXPECT_EQ(DiscUsageEstimator(plan).DVDROMBlocks(), 5u);
}

/// A title that plays the second title set of a mounted disc.
class PreservationTest : public PlannedMediaTest {
protected:
    static constexpr std::uint32_t kFirstStamp = 9'000;
    // At 90 kHz this is 0.4 seconds, the length of the clip's groups of 10 PAL pictures.
    static constexpr std::uint32_t kVOBUStamps = 36'000;

    // Makes the title match the disc exactly: the segments run to the end of the streams, there is
    // a chapter point at the start, and the map describes unbroken VOBUs. Each test then departs
    // from this state or keeps it.
    PreservationTest() {
        Import(
            Write("disc/video_ts/vts_02_1.vob", Clip("ten.vob", "-aspect 4:3 -target pal-dvd -g 10 -bf 0")));
        pgc = AddMovie();
        pgc.GetFirstVideoTrack().GetSegment(0).SetPGCRelativePlayTime(media().GetStream().Duration());
        pgc.GetFirstAudioTrack().GetSegment(0).SetPGCRelativePlayTime(2);
        video_file().GetOrAddChapterPoint({0, 0});

        // The NAV packs of the clip are blank.
        for (const Stream::EntryEditor& vobu : video_file().GetMPEGMap().GetEntryArray()) {
            vobu.SetEntryType(Stream::eEntryType::NavPack);
            vobu.SetCellID(1);
            // Each VOBU ends at the stamp where the next one starts, and occupies 20 sectors: VOBU
            // 3 starts at sector 60 and ends with 79.
            vobu.SetVOBU_S_PTM(kFirstStamp + vobu.Index() * kVOBUStamps);
            vobu.SetVOBU_E_PTM(vobu.GetVOBU_S_PTM() + kVOBUStamps);
            vobu.SetVOBU_SE_PTM(0);
            vobu.SetVOBU_1ST_REF_EA(5);
            vobu.SetVOBU_LBN(vobu.Index() * 20);
            vobu.SetVOBU_EA(19);
        }
    }

    BasicSessionFileMgr media() const { return {entry, entry.GetFirstVideoStreamID()}; }
    Stream::StreamFileEditor video_file() const { return media().GetStream().Base().GetStreamFile(); }
    const TitleSetLayout& layout() const { return author.Node().GetLayout(); }

    // Empty until the constructor assigns it, because the title can be made only after the import.
    PGCEditor pgc;
};

TEST_F(PreservationTest, AnUnchangedTitleKeepsTheVOBUsOfTheDisc) {
    CVOBSNode& vobs = author.Plan();
    // "di" is the beginning of the name "disc" but not the folder of the media, so a plain
    // comparison of text would wrongly match here.
    PreserveExistingTitles(plan, Path("di"));
    EXPECT_TRUE(vobs.IsEmpty());

    PreserveExistingTitles(plan, Path("disc"));
    ASSERT_TRUE(vobs.ListVNodes()[0]->IsPreserved()) << diagnostics.Text();
    EXPECT_TRUE(layout().KeepsExistingFiles());
    // The title set is the only one in the plan, but its existing file keeps the number 02 from
    // the disc.
    EXPECT_EQ(layout().GetExistingVOBFileName(1), "VTS_02_1.VOB");
    EXPECT_EQ(vobs.GetPackCount(), 5u * 20);

    const CVobuNode& last = vobs.FindCell(1, 1).GetVOBUs().back();
    // The last of five VOBUs starts at 4 * 20 = 80, and its end lies 5 * 0.4 = 2 seconds after the
    // first stamp.
    EXPECT_EQ(last.GetLBN(), 80u);
    EXPECT_EQ(last.GetVideoEndTime(), kFirstStamp * kTicksPer90kHz + 2 * kTicksPerSecond);
    EXPECT_EQ(author.Titles().GetInfo().VerticalResolution, 576);
}

TEST_F(PreservationTest, AChangedTitleIsWrittenAnewAndSaysWhy) {
    const SegmentEditor video = pgc.GetFirstVideoTrack().GetSegment(0);
    const SegmentEditor audio = pgc.GetFirstAudioTrack().GetSegment(0);
    // Each change is noticed before those that were made earlier.
    const std::pair<std::function<void()>, const char*> changes[] = {
        {[&] { audio.SetPGCRelativePlayTime(1.9); }, "the end of the audio stream was trimmed"},
        {[&] { audio.SetESRelativeStart(0.1); }, "the start of the audio stream was trimmed"},
        {[&] { author.AddChapter(pgc, 0.8); }, "the chapter points have changed"},
        {[&] { video.SetPGCRelativePlayTime(1.6); }, "the end of the video was trimmed"},
        {[&] { video.SetESRelativeStart(0.4); }, "the start of the video was trimmed"},
        {[&] { pgc.AddTrack(ETrackType::Subpicture); }, "sub-picture is not supported"},
    };
    // The changes are not undone, so they pile up. Each step still reports its own reason, because
    // the check meets the newest change before the older ones; this ties the table to the order of
    // the checks. The full stop and line end make sure that the whole reason matches.
    for (const auto& [change, reason] : changes) {
        change();
        EXPECT_FALSE(CheckPGCPreservable(pgc, Path("disc")));
        EXPECT_THAT(diagnostics.Text(), HasSubstr(std::string("not preserved because ") + reason + ".\n"));
    }

    author.Plan();
    PreserveExistingTitles(plan, Path("disc"));
    // The title set is still recognised as coming from the disc, but none of its files are kept.
    EXPECT_TRUE(layout().IsOnExistingDisc());
    EXPECT_FALSE(layout().KeepsExistingFiles());
}

TEST_F(PreservationTest, ADiscWithOtherCellsIsInconsistent) {
    // Only the fourth VOBU claims cell 2, while the title plans a single cell. Since the title
    // itself is unchanged, this must end in an error and not in a title that is written anew.
    video_file().GetMPEGMap().GetEntryArray().Get(3).SetCellID(2);
    author.Plan();
    EXPECT_THROW(PreserveExistingTitles(plan, Path("disc")), EditDisc::errInconsistantDisc);
}

}  // namespace
