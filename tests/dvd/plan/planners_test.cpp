/*
 * Tests how titles become VOBs, cells and elementary stream segments, and how title sets are
 * ordered and parental masks gathered. The fixture owns a plan with one title set; a test writes
 * titles and tracks into it, plans, and then compares the played cell IDs and the segments of a
 * VOB. Tests of refused input compare the text of the error instead. Times go in as seconds and
 * come out as ticks, so most of them are multiples of one cell length that fits the field grid.
 */
#include <sstream>

#include "core/media/audio_frame_ticks.h"
#include "core/tree/av_tree.h"
#include "dvd/plan/es_plan.h"
#include "dvd/plan/pgc_time.h"
#include "dvd/plan/planner_fixture.h"
#include "dvd/plan/title_plan.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/settings/vol_info_editor.h"
#include "support/errors.h"

namespace {

using enum Stream::eStreamClassType;
using testing::ElementsAre;
using testing::HasSubstr;

// 600 NTSC fields.
constexpr double kCell = 10.01;
// A field lasts 1001/60000 s, so 600 of them make 10.01 s and a cell border given in seconds needs
// no rounding to another field.
constexpr Ticks kCellTicks = 600 * kNTSCFieldTicks;

class PlannerTest : public testing::Test {
protected:
    // Puts one segment at time 0 on a new track. The shared default medium lets titles that are
    // built alike count as equal.
    static TrackEditor AddTrack(const PGCEditor& pgc, ETrackType type, Stream::eStreamClassType format,
                                double play_time, const std::string& media = "clip") {
        const TrackEditor track = pgc.AddTrack(type);
        track.InsertSegment(media, 1, "stream", format, 0, play_time);
        return track;
    }

    PGCEditor AddMovie(double play_time, const std::string& name = "Movie") const {
        const PGCEditor pgc = author_.AddTitle(name);
        AddTrack(pgc, ETrackType::Video, eStreamClassMPEGMap, play_time);
        return pgc;
    }

    /// The VOB and cell IDs that a title plays.
    std::vector<std::pair<int, int>> PlayedCells(std::size_t title) const {
        // Flattened over the programs in playing order, so a test sees cell borders but has to
        // check the program count separately.
        std::vector<std::pair<int, int>> cells;
        for (const PGNode& program : PGCNodeOf(title).GetPGNodes()) {
            for (const CellRefNode& cell : program.GetCellRefs())
                cells.emplace_back(cell.GetVobID(), cell.GetCellID());
        }
        return cells;
    }

    const PGCNode& PGCNodeOf(std::size_t title) const {
        // The index follows the order in which the titles were added; at() throws if there is no
        // such title.
        return author_.Titles().GetNavNode().GetPGCNodes().at(title);
    }

    const std::vector<CESSegment>& Segments(std::size_t vob, std::uint32_t track) const {
        // Both indexes count from 0 while IDs count from 1, so index 1 is the VOB with ID 2. The
        // video is track 0 in these tests.
        return author_.Titles().GetVOBS().ListVNodes().at(vob)->GetESPlanPt()->GetTrack(track).segments;
    }

    // Returns "none" when planning succeeds, so a missing refusal shows up as a text mismatch.
    // Exceptions other than QK_X pass through to the test framework.
    std::string PlanningError() const {
        try {
            author_.Plan();
        } catch (const QK_X& error) {
            return error.what();
        }
        return "none";
    }

    // Members are built from the top and destroyed from the bottom: capturing spans the whole life
    // of the plan, plan_ needs tree_, and author_ needs plan_.
    test::CapturedDiagnostics silence_;
    AVTree tree_;
    CVolumePlan plan_{&tree_};
    test::TitleSetAuthor author_{plan_};
};

TEST_F(PlannerTest, SeamlessCellsShareAVOBAndOthersStartOne) {
    const PGCEditor pgc = AddMovie(3 * kCell);
    // Seamless, so the second cell stays in VOB 1; a jump point, so it stays in the first program.
    // The chapter after it is neither, and starts VOB 2 and program 2.
    author_.AddChapter(pgc, kCell, true).SetEntryPointType(EPType::JumpPoint);
    author_.AddChapter(pgc, 2 * kCell).GetCellCommandArray().Append();
    const CVOBSNode& vobs = author_.Plan();

    EXPECT_THAT(PlayedCells(0), ElementsAre(std::pair(1, 1), std::pair(1, 2), std::pair(2, 1)));
    EXPECT_EQ(PGCNodeOf(0).GetPGCount(), 2u);
    EXPECT_EQ(PGCNodeOf(0).GetPlayTime(), 3 * kCellTicks);
    EXPECT_EQ(PGCNodeOf(0).GetPGNodes()[1].GetCellRefs()[0].GetCellCommandNumber(), 1);
    EXPECT_EQ(vobs.FindCell(1, 2).GetStartTime(), kCellTicks);
    EXPECT_FALSE(vobs.FindCell(1, 2).GetDiscontinuity());
    // The middle cell takes 10.01 s to 20.02 s of a 30.03 s clip, so its segment is cut at both
    // ends.
    EXPECT_EQ(Segments(0, 0)[1].Split, SegmentSplit::BothCut);
    EXPECT_EQ(Segments(0, 0)[1].VOBOffset, kCellTicks);
    // startTime counts within the source and VOBOffset within the VOB: the third cell starts a new
    // VOB but goes on 20.02 s into the clip.
    EXPECT_EQ(Segments(1, 0)[0].startTime, 2 * kCellTicks);
    EXPECT_EQ(ToString(CellToPGCTime(vobs.FindCell(2, 1))), "20.0200s in PGC \"Movie\"");

    std::ostringstream listing;
    listing << plan_;
    EXPECT_THAT(listing.str(), HasSubstr("            VobID:   1\n             CellID: 2\n          ##PG\n"));
}

TEST_F(PlannerTest, AudioIsCutOnFramesAheadOfASeamlessJoinAndAlikeEachTimeItIsPlanned) {
    const PGCEditor pgc = AddMovie(2 * kCell);
    author_.AddChapter(pgc, kCell, true);
    AddTrack(pgc, ETrackType::Audio, eStreamClassAudioAC3, 20);
    // The same PGC is now reached from a menu node as well as from the title. One block in total
    // shows that both plans came out equal and share it.
    author_.Titles().GetNavNode().AppendLUNode().AppendPGCNode().SetRef(pgc.Name());
    EXPECT_EQ(author_.Plan().GetBlockCount(), 1u);

    const std::vector<CESSegment>& audio = Segments(0, 1);
    ASSERT_EQ(audio.size(), 2u);
    // The join is at 10.01 s. 309 frames of 32 ms last 9.888 s, just short of 9.89 s, so 310 are
    // taken, which is 9.92 s.
    EXPECT_EQ(audio[0].duration, 310 * kAC3FrameTicks);  // The first whole frames to cover 9.89 s.
    EXPECT_EQ(audio[1].startTime, audio[0].duration);
    EXPECT_EQ(audio[1].VOBOffset, audio[0].duration);
    // 20 s hold 625 frames, and 625 - 310 = 315 remain, so no frame is lost or doubled at the
    // join.
    EXPECT_EQ(audio[1].duration, 315 * kAC3FrameTicks);
}

TEST_F(PlannerTest, FilesOfOneCodingMakeOneStream) {
    const TrackEditor audio = AddTrack(AddMovie(kCell), ETrackType::Audio, eStreamClassAudioAC3, 3.2);
    // Placed at 3.1 s, which is 0.1 s before the first file ends. It is expected at 3.2 s, after
    // the 100 whole frames of the first.
    audio.InsertSegment("other", 2, "stream", eStreamClassAudioAC3Map, 3.1, 3.2);
    EXPECT_EQ(author_.Plan().ListVNodes()[0]->GetAudioBound(), 1);
    EXPECT_EQ(Segments(0, 1).at(1).VOBOffset, 100 * kAC3FrameTicks);
}

TEST_F(PlannerTest, EachAngleGetsAVOBAndMissingOnesRepeatTheFirst) {
    const PGCEditor pgc = AddMovie(3 * kCell);
    pgc.GetTT().SetAGL_Ns(3);
    // The second angle covers the middle cell alone, and nothing is given for the third.
    pgc.AddTrack(ETrackType::Video).InsertSegment("second", 1, "stream", eStreamClassMPEGVideo, kCell, kCell);
    author_.AddChapter(pgc, kCell, true).SetEntryPointType(EPType::JumpPoint);
    author_.AddChapter(pgc, 2 * kCell, true).SetEntryPointType(EPType::JumpPoint);
    const CVOBSNode& vobs = author_.Plan();

    // The middle cell is listed once per angle: VOB 2, VOB 3, and VOB 2 again in place of the
    // missing third angle. The last cell therefore gets VOB 4.
    EXPECT_THAT(PlayedCells(0), ElementsAre(std::pair(1, 1), std::pair(2, 1), std::pair(3, 1),
                                            std::pair(2, 1), std::pair(4, 1)));
    const CBlockNode& angles = vobs.GetBlockNodes().at(1);
    EXPECT_EQ(angles.GetBlockType(), BlockType::Angle);
    EXPECT_TRUE(angles.GetBlockFlag());
    EXPECT_EQ(angles.GetVNodes().at(1).GetAngleNumber(), 2);
    EXPECT_EQ(Segments(2, 0).at(0).SFRef, "second");
    // Angles run side by side, so the middle cell counts once although three cell references stand
    // for it.
    EXPECT_EQ(PGCNodeOf(0).GetPlayTime(), 3 * kCellTicks);
    EXPECT_EQ(CellToPGCTime(vobs.FindCell(3, 1)).GetTime(), kCellTicks);
    EXPECT_EQ(CellToPGCTime(vobs.FindCell(4, 1)).GetTime(), 2 * kCellTicks);
}

TEST_F(PlannerTest, EqualTitlesShareAVOBUnlessTheyHaveButtons) {
    for (int n = 0; n < 2; ++n) AddMovie(kCell);
    for (int n = 0; n < 2; ++n) AddTrack(AddMovie(kCell), ETrackType::Highlight, eStreamClassHLI, kCell);
    // One block for the two plain titles together, and one for each of the two with buttons.
    EXPECT_EQ(author_.Plan().GetBlockCount(), 3u);
    EXPECT_EQ(PlayedCells(1), PlayedCells(0));
    EXPECT_THAT(PlayedCells(3), ElementsAre(std::pair(3, 1)));
}

TEST_F(PlannerTest, TwoLayersShareNothing) {
    // The same pair of titles would share one VOB on a single layer, as the test above shows.
    plan_.GetZREditor().GetVolInfo().SetDiscLayerCount(DDPMasterDefs::eDiscLayerCount::Dual);
    for (int n = 0; n < 2; ++n) AddMovie(kCell);
    EXPECT_EQ(author_.Plan().GetBlockCount(), 2u);
}

TEST_F(PlannerTest, StillsSubpicturesAndButtonsStartAnewInEachCell) {
    const PGCEditor pgc = author_.AddTitle();
    author_.AddChapter(pgc, kCell);
    AddTrack(pgc, ETrackType::Video, eStreamClassStillMPEG, 2 * kCell);
    AddTrack(pgc, ETrackType::Subpicture, eStreamClassSPU, 2 * kCell);
    AddTrack(pgc, ETrackType::Highlight, eStreamClassHLI, 2 * kCell);
    author_.Plan();

    // Ordinary video would go on at 10.01 s in its source here; these three kinds of track start
    // again from 0.
    for (std::uint32_t track = 0; track < 3; ++track) EXPECT_EQ(Segments(1, track).at(0).startTime, 0);
    EXPECT_TRUE(Segments(1, 1).at(0).hasHighlight);
}

TEST_F(PlannerTest, SubtitlesThatTouchDoNotOverlapOnTheFieldGrid) {
    const TrackEditor subtitles = AddMovie(kCell).AddTrack(ETrackType::Subpicture);
    // 0.51 s is 30.57 fields. Rounding start and length separately would end the second line at 31
    // + 31 = 62, while the third starts at 61.14, rounded to 61.
    for (int n = 0; n < 3; ++n)
        subtitles.InsertSegment("text", n + 1, "line", eStreamClassSPU, n * 0.51, 0.51);
    author_.Plan();
    EXPECT_EQ(Segments(0, 1).at(1).VOBOffset + Segments(0, 1).at(1).duration, Segments(0, 1).at(2).VOBOffset);
}

TEST_F(PlannerTest, RefusesATrackThatChangesItsCoding) {
    AddTrack(AddMovie(kCell), ETrackType::Audio, eStreamClassAudioAC3, 3.2)
        .InsertSegment("other", 2, "stream", eStreamClassAudioWAV, 3.2, 3.2);
    EXPECT_EQ(PlanningError(), "Inconsistent audio type.");
}

TEST_F(PlannerTest, RefusesTwoSubpictureTracksWithOneNumber) {
    const PGCEditor pgc = AddMovie(kCell, "Feature");
    AddTrack(pgc, ETrackType::Subpicture, eStreamClassSPU, 1)
        .SetDecodingStreamType(EDecodeStreamType::Letterbox);
    AddTrack(pgc, ETrackType::Subpicture, eStreamClassSPU, 1);
    EXPECT_EQ(PlanningError(), "Stream number 2 is used by two tracks at 0.0000s in PGC \"Feature\".");
}

TEST_F(PlannerTest, RefusesTwoAudioTracksWithOneNumber) {
    const PGCEditor pgc = AddMovie(kCell, "Feature");
    AddTrack(pgc, ETrackType::Audio, eStreamClassAudioAC3, 1);
    // Sequence 1 means stream number 0, which the track without a sequence has already taken.
    AddTrack(pgc, ETrackType::Audio, eStreamClassAudioAC3Map, 1, "dub").SetLogicalSequence(1);
    EXPECT_EQ(PlanningError(), "Stream number 0 is used by two tracks at 0.0000s in PGC \"Feature\".");
}

TEST_F(PlannerTest, RefusesANinthAudioStream) {
    // Sequence 9 gives number 8, one past the last of eight streams, 0 to 7.
    AddTrack(AddMovie(kCell), ETrackType::Audio, eStreamClassAudioAC3, 1).SetLogicalSequence(9);
    EXPECT_THAT(PlanningError(), HasSubstr("Stream number 8 is out of range"));
}

TEST_F(PlannerTest, RefusesAStreamNumberBeyondSixteenBits) {
    // This gives number 65543. Cut to 16 bits it would be 7 and pass, so the range has to be
    // checked on the full value.
    AddTrack(AddMovie(kCell), ETrackType::Audio, eStreamClassAudioAC3, 1).SetLogicalSequence(65'544);
    EXPECT_THAT(PlanningError(), HasSubstr("is out of range"));
}

TEST_F(PlannerTest, RefusesACellWithoutVideo) {
    AddTrack(author_.AddTitle(), ETrackType::Audio, eStreamClassAudioAC3, 1);
    EXPECT_EQ(PlanningError(), "Found PG with no video.");
}

TEST_F(PlannerTest, TitleSetsGoByTheOrderingNumbersOfTheirTitles) {
    const test::TitleSetAuthor second(plan_), third(plan_), empty(plan_);
    TitlePlan& titles = plan_.GetTitlePlan();
    // The first pair fixes the element type. as_const makes its pointer const, as those to the two
    // const authors are.
    for (const auto& [author, order] :
         {std::pair{&std::as_const(author_), 30}, {&second, 10}, {&third, 30}}) {
        const PGCEditor pgc = author->AddTitle();
        pgc.SetEntry(true);
        pgc.SetTitleOrderingNumber(order);
        titles.AddPGC(pgc);
    }
    // Title sets compare by assigned title numbers, so asking before AssignTitleNumbers throws.
    EXPECT_THROW(TitleSetPrecedes(titles, second.Editor(), third.Editor()),
                 TitlePlan::errTitleNumberNotAssigned);
    titles.AssignTitleNumbers();

    // Order 10 gives second title 1. The two titles of order 30 tie, and here third gets 2 and
    // author_ gets 3.
    EXPECT_EQ(titles.GetTitle(author_.Editor().Name(), 1).GetTitleNumber(), 3u);
    EXPECT_TRUE(TitleSetPrecedes(titles, second.Editor(), third.Editor()));
    EXPECT_FALSE(TitleSetPrecedes(titles, author_.Editor(), third.Editor()));
    // A title set without titles does not come before one that has some.
    EXPECT_FALSE(TitleSetPrecedes(titles, empty.Editor(), author_.Editor()));
    EXPECT_THROW(titles.GetTitle(second.Editor().Name(), 2), TitlePlan::errTitleNotFound);
}

TEST_F(PlannerTest, ATitlesParentalMaskCoversTheGroupOfItsEntry) {
    std::uint32_t bit = 1;
    for (const char* group : {"cuts", "cuts", "other"}) {
        const PGCEditor pgc = author_.AddTitle();
        pgc.SetTtIDReference("title");
        // Must precede the exchange below, which shifts the bit. The first PGC alone is the entry,
        // so its group "cuts" decides.
        pgc.SetEntry(bit == 1);
        pgc.SetParentalGroupIDReference(group);
        pgc.SetPTL_ID_FLD(std::exchange(bit, bit << 1));
    }
    // The bits of the two PGCs in "cuts" are joined, 1 | 2 = 3; the 4 of "other" stays out.
    EXPECT_EQ(GetTitleParentalMask(plan_.GetZREditor(), "title"), 0b011);
    EXPECT_EQ(GetTitleParentalMask(plan_.GetZREditor(), "unknown"), 0);
}

}  // namespace
