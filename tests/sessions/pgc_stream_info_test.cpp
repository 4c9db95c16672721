/*
 * Checks what is derived from a PGC and its place in the project: play time, video format, and the
 * chapter a segment belongs to. Each test assembles PGCs with the movie fixture and compares the
 * results with worked values. Where a PGC has no video, the answer comes from its domain or from
 * the project's defaults.
 */
#include "sessions/pgc_stream_info.h"

#include "schema/deduva/timeline.h"
#include "sessions/movie_fixture.h"

namespace {

using namespace PGCStreamInfo;
using PGCStreamInfoTest = MovieFixture;

TEST_F(PGCStreamInfoTest, PlayTimeIsInWholeFieldsAndLeavesRoomForAVOBU) {
    // Ten seconds are 599.4 NTSC fields, counted as 599. Audio that ends less than 24 fields later
    // stretches the time to 599 + 24 = 623; at 10.0002 it falls in the same field and adds
    // nothing, and at 11 its own 659 fields suffice. The last case shows 24 fields as the minimum.
    const struct {
        double video_end;
        double audio_end;
        int fields;
    } kCases[] = {{10, 10.2, 623}, {10, 10.0002, 599}, {10, 11, 659}, {0.1, 0.1, 24}};
    for (const auto [video_end, audio_end, fields] : kCases) {
        const PGCEditor pgc = Deduva::MakeNewPGC(root);
        AddSegment(pgc.AddTrack(ETrackType::Video), 0, video_end);
        AddSegment(pgc.AddTrack(ETrackType::Audio), 0, audio_end);
        EXPECT_DOUBLE_EQ(CalcPGCPlayTime(pgc), fields * 1001.0 / 60000) << audio_end;
    }
}

TEST_F(PGCStreamInfoTest, UserPlayTimeShortensOnlyATimeline) {
    const PGCEditor pgc = AddTitle(ImportClip());
    pgc.GetFirstVideoSegment().SetPGCRelativePlayTime(20);
    // The video lasts 20 seconds. Without a timeline, a user time of 15 is too short, so it is
    // dropped to 0 and 20 counts.
    const struct {
        bool timeline;
        double user;
        double play_time;
        double user_after;
    } kCases[] = {{false, 30, 30, 30}, {false, 15, 20, 0}, {true, 15, 15, 15}, {true, 0, 20, 0}};
    for (const auto [timeline, user, play_time, user_after] : kCases) {
        pgc.GetTimeline().SetIsTimelinePGC(timeline);
        pgc.SetUserPlayTime(user);
        EXPECT_EQ(CalcPGCPlayTime(pgc), play_time);
        EXPECT_EQ(pgc.GetUserPlayTime(), user_after);
    }
}

TEST_F(PGCStreamInfoTest, TheFirstVideoOfADomainDecidesForAllOfIt) {
    const Streams clip = ImportClip();
    clip.video.GetStreamInfo().SetAspectRatio(eAspectRatioType::Wide);
    AddTitle(clip);
    const PGCEditor empty = Deduva::MakeNewPGC(root);
    Deduva::MovePGCTo1stVTSWithUniqueTitle(root, empty);

    // This PGC has no streams, so PAL's 1/25 second comes from the title before it.
    EXPECT_EQ(GetFrameSize(empty), 0.04);
    EXPECT_FALSE(IsNot16x9(empty));
    for (const PGCEditor& elsewhere : {AddMenu(), AddTitle()})
        EXPECT_TRUE(IsNTSC(elsewhere) && IsNot16x9(elsewhere));
}

TEST_F(PGCStreamInfoTest, ASegmentOnABoundaryStartsTheNextChapter) {
    const PGCEditor pgc = Deduva::MakeNewPGC(root);
    pgc.InsertEntryPointByTime(4);
    pgc.SetUserPlayTime(20.02);
    const TrackEditor track = pgc.AddTrack(ETrackType::Subpicture);
    const auto find = [&](double start, double end) {
        const auto found = FindSegmentEntryPoint(pgc, AddSegment(track, start, end)).value();
        return std::tuple(found.entry_point.Index(), found.ends_at_chapter_end, found.ends_in_chapter);
    };
    EXPECT_EQ(find(0, 4), std::tuple(0u, true, true));
    EXPECT_EQ(find(1, 5), std::tuple(0u, false, false));
    // A start 0.0001 before the entry point at 4 counts as on it, hence chapter index 1.
    EXPECT_EQ(find(3.9999, 6), std::tuple(1u, false, true));
}

}  // namespace
