/*
 * Checks how segments are placed, searched, moved and referenced on the tracks of a program chain.
 * `Segments` builds a track from spans, while `Play` adds segments that name a session and stream.
 * A search by time or area gives an invalid editor when nothing fits, which `IndexOf` turns into
 * -1. Where a question must not create nodes, the text of the tree is compared before and after.
 */
#include "core/editors/editor_errors.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/pgc/pgc_fixture.h"
#include "model/project/tracks/slide_editor.h"
#include "model/project/tracks/transition_editor.h"
#include "model/project/tracks/vorodo_spu_params_editor.h"
#include "schema/deduva/display_area.h"
#include "support/trees.h"

namespace {

using testing::ElementsAre;

class SegmentTest : public PGCFixture {
protected:
    SegmentArray Segments(const std::vector<Span>& spans) {
        return AddTrack(pgc_, ETrackType::Video, spans).GetSegmentArray();
    }
    static std::vector<double> Starts(const SegmentArray& segments) {
        return Each(segments, &SegmentEditor::GetPGCRelativeStartTime);
    }
    static SegmentEditor Play(const TrackEditor& track, const std::string& session,
                              std::uint32_t stream_id = 1,
                              Stream::eStreamClassType stream_class = Stream::eStreamClassMPEGVideo) {
        // Starting at the present end puts repeated calls back to back, 10 long, in the order they
        // are made.
        return track.InsertSegment(session, stream_id, "clip", stream_class, track.GetEndOfPresentation(),
                                   10);
    }
};

TEST_F(SegmentTest, ANewSegmentGoesBeforeOneOfEqualStart) {
    // The spans are given out of order and end up with starts 0, 5 and 10. A second 5 then goes to
    // index 1, ahead of the old one, and a second 0 to index 0.
    const TrackEditor track = AddTrack(pgc_, ETrackType::Video, {{10, 12}, {0, 40}, {5, 6}});
    EXPECT_EQ(track.InsertSegment(5).Index(), 1u);
    EXPECT_EQ(track.InsertSegment(0).Index(), 0u);
    EXPECT_THAT(Starts(track.GetSegmentArray()), ElementsAre(0, 0, 5, 5, 10));
    // Index 1 is the segment from 0 to 40; the newer one at index 0 was given no play time.
    EXPECT_EQ(IndexOf(track.GetFirstSegment()), 1);
    EXPECT_EQ(IndexOf(track.GetLastSegment()), 4);
    // The latest end counts, 0 + 40, and not that of the last segment, 10 + 2 = 12.
    EXPECT_EQ(track.GetEndOfPresentation(), 40);

    track.RemoveAllSegments();
    EXPECT_EQ(IndexOf(track.GetFirstSegment()), -1);
    EXPECT_EQ(track.GetEndOfPresentation(), 0);
}

TEST_F(SegmentTest, FindsASegmentByTimeOrByPlacement) {
    const SegmentArray segments = Segments({{0, 10}, {10, 20}, {21, 23}});
    // A play time of 0 asks for the segment at a time, with its start included and its end
    // excluded: 10 gives index 1 and 20 gives none. The tolerance widens both ends, so 20.1 with
    // 0.2 still reaches the segment ending at 20. Any other play time asks for a placement: 10.5
    // for 9.5 has its middle at 15.25, just 0.25 from that of the segment from 10 to 20, whereas
    // 10.6 for 10 has it at 15.6 and fails.
    const struct {
        double time, play_time, tolerance;
        int index;
    } cases[] = {
        {10, 0, 0, 1},     {12, 0, 0, 1},        {20, 0, 0, -1},       {20.1, 0, 0.2, 1},
        {20.9, 0, 0.2, 2}, {23.5, 0, 0.2, -1},   {24, 0, 2.5, 2},      {10, 10, 0, 1},
        {10, 9, 0, -1},    {10.5, 9.5, 0.25, 1}, {10.6, 10, 0.25, -1},
    };
    for (const auto [time, play_time, tolerance, index] : cases) {
        EXPECT_EQ(IndexOf(segments.FindSegment(time, play_time, tolerance)), index)
            << time << " " << play_time;
    }

    // 20.5 lies in a gap and gives the segment that started last before it. A time past the end
    // gives the last segment, but before the first start there is none to give, which is an error.
    EXPECT_EQ(IndexOf(segments.FindSegmentByStartTime(20.5)), 1);
    EXPECT_EQ(IndexOf(segments.FindSegmentByStartTime(99)), 2);
    EXPECT_THROW(segments.FindSegmentByStartTime(-1), BadEditorExcept);
}

TEST_F(SegmentTest, OfTwoSegmentsInReachTheOneWithTheNearerMiddleIsFound) {
    EXPECT_EQ(IndexOf(Segments({{0, 10}, {10.25, 10.5}}).FindSegment(10.75, 0, 0.5)), 1);
    EXPECT_EQ(IndexOf(Segments({{0, 10}, {10, 10.25}}).FindSegment(11, 0, 1)), 1);
    // Both segments end at 10, within reach of 10.5. Their middles are at 5 and 9.5, so the second
    // one wins.
    EXPECT_EQ(IndexOf(Segments({{0, 10}, {9, 10}}).FindSegment(10.5, 0, 1)), 1);
}

TEST_F(SegmentTest, AreasAndGaps) {
    const SegmentArray segments = Segments({{2, 11}, {20, 30}});
    // The second argument is a length: this area runs from 11 to 20 and merely touches its
    // neighbours.
    EXPECT_TRUE(segments.IsEmptyArea(11, 9, 0));
    // From 10 to 21 the area overlaps both segments by 1, which a tolerance of 0.5 lets pass.
    // Below, 0.25 is too little for the same overlap of 1.
    EXPECT_TRUE(segments.IsEmptyArea(10, 11, 0.5));
    EXPECT_FALSE(segments.IsEmptyArea(10, 10, 0.25));
    EXPECT_EQ(IndexOf(segments.FindSegmentInArea(5, 20, 0)), 0);
    // Start 2 and length 9 are the placement of the first segment, which is thereby left out of
    // the search.
    EXPECT_EQ(IndexOf(segments.FindSegmentInArea(5, 20, 0, 2, 9)), 1);

    // A time strictly inside a gap gives its full length: 1 lies between 0 and 2, and 15 between
    // 11 and 20. The edges 0 and 11, a time within a segment and one after the last segment give
    // 0.
    const struct { double time, gap; } cases[] = {{0, 0}, {1, 2}, {5, 0}, {11, 0}, {15, 9}, {35, 0}};
    for (const auto [time, gap] : cases) EXPECT_EQ(segments.CalcGap(time), gap) << time;
}

TEST_F(SegmentTest, MovesSegmentsUnlessTheTrackIsLocked) {
    const TrackEditor track = AddTrack(pgc_, ETrackType::Video, {{0, 5}, {5, 10}, {10, 15}});
    const SegmentArray segments = track.GetSegmentArray();
    // Segments that start at 5 or later move by 1; the one at 0 stays.
    EXPECT_TRUE(track.Ripple(5, 1));
    EXPECT_THAT(Starts(segments), ElementsAre(0, 6, 11));

    // The editor follows its segment as it changes places. Against the starts 6 and 11, a start of
    // 7 belongs at index 1, 12 and 13 at index 2, and 1 at index 0.
    const SegmentEditor moved = segments.Front();
    for (const auto& [start, index] : {std::pair(7, 1u), {12, 2}, {13, 2}, {1, 0}}) {
        moved.SetPGCRelativeStartTime(start);
        EXPECT_TRUE(track.PromoteSegment(moved));
        EXPECT_EQ(moved.Index(), index) << start;
    }

    // The lock stops rippling and promotion but not a direct change of the start, so 20 stays at
    // index 0, out of order.
    track.SetLock(true);
    moved.SetPGCRelativeStartTime(20);
    EXPECT_FALSE(track.Ripple(0, 1));
    EXPECT_FALSE(track.PromoteSegment(moved));
    EXPECT_THAT(Starts(segments), ElementsAre(20, 6, 11));
}

TEST_F(SegmentTest, SessionReferencesIncludeSlidesAndTransitions) {
    const SegmentEditor segment = Play(AddTrack(pgc_, ETrackType::Video), "movie");
    segment.GetSlide().GetOriginalStream().SetSFRef("photo");
    segment.GetSlide().GetTranscodedStream().SetSFRef("still");
    segment.GetTransition().GetTransitionStream().SetSFRef("fade");

    const PGCArray pgcs = root_.GetPGCArray();
    // The names come sorted, not in the order in which they were set.
    EXPECT_THAT(pgcs.GetReferencedSessions(), ElementsAre("fade", "movie", "photo", "still"));
    EXPECT_TRUE(pgcs.IsSessionFileUsed("photo"));

    // `photo` and `still` trade places, so each reference must be mapped once from its old name.
    // Applying the pairs one after the other would turn both into `photo`. `fade` is not in the
    // map and stays.
    pgc_.MapReferencedSessions({{"photo", "still"}, {"still", "photo"}, {"movie", "film"}});
    EXPECT_THAT(pgcs.GetReferencedSessions(), ElementsAre("fade", "film", "photo", "still"));
    EXPECT_EQ(segment.GetSlide().GetOriginalStream().GetSFRef(), "still");
}

TEST_F(SegmentTest, EmptyAndDanglingReferencesUseNothingAndAskingChangesNothing) {
    const TrackEditor track = AddTrack(pgc_, ETrackType::Video);
    const SegmentEditor empty = track.AddSegment();
    Play(track, "gone");
    const std::string before = test::TextOf(tree_);
    EXPECT_FALSE(pgc_.IsSessionFileUsed("movie"));
    EXPECT_THAT(pgc_.GetReferencedSessions(), ElementsAre("", "gone"));
    // `gone` went in ahead of the empty segment, as both start at 0, so the empty one is segment 1
    // of track 0.
    EXPECT_EQ(pgc_.FindNextSegmentUsage("", 0), (TrackArray::SegmentPosition{0, 1}));
    EXPECT_EQ(test::TextOf(tree_), before);

    // The empty name can be mapped like any other, and doing so must not bring a slide or
    // transition into being.
    pgc_.MapReferencedSessions({{"", "movie"}});
    EXPECT_EQ(empty.GetSegmentStreamRef().GetSFRef(), "movie");
    EXPECT_FALSE(empty.FindSlide().IsValid());
    EXPECT_FALSE(empty.FindTransition().IsValid());
}

TEST_F(SegmentTest, WalksAllUsesOfAStream) {
    const PGCArray pgcs = root_.GetPGCArray();
    for (const PGCEditor& pgc : {pgc_, pgcs.Append()}) {
        Play(AddTrack(pgc, ETrackType::Video), "movie", 1);
        const TrackEditor audio = AddTrack(pgc, ETrackType::Audio);
        // Of the three audio segments just the last matches both session and stream: the first has
        // another session, the second another stream. Hence segment 2 in the expected positions.
        Play(audio, "other", 1);
        Play(audio, "movie", 2);
        Play(audio, "movie", 1);
    }

    using Position = PGCArray::SegmentPosition;
    std::vector<Position> uses;
    // The search includes the position it starts from, so the segment is stepped after a hit;
    // without that, the same use would come back forever. Stepping past the last segment of a
    // track goes on with the next track or chain.
    for (Position from{}; const auto use = pgcs.FindNextSegmentUsage("movie", 1, from); ++from.segment) {
        uses.push_back(from = *use);
    }
    EXPECT_EQ(uses, (std::vector<Position>{{0, 0, 0}, {0, 1, 2}, {1, 0, 0}, {1, 1, 2}}));
}

TEST_F(SegmentTest, OnlyPicturesCarryCaptions) {
    const SegmentEditor segment = Play(AddTrack(pgc_, ETrackType::Video), "movie");
    const std::string before = test::TextOf(tree_);
    EXPECT_FALSE(pgc_.HasLine21Data(Line21Field::First));
    EXPECT_EQ(test::TextOf(tree_), before);

    segment.GetLine21File(Line21Field::Second).SetFile("/media/captions.scc", {});
    EXPECT_TRUE(pgc_.HasLine21Data(Line21Field::Second));
    EXPECT_FALSE(pgc_.HasLine21Data(Line21Field::First));
    EXPECT_TRUE(pgc_.HasMotionVideo());

    // A still picture keeps its captions but is no motion video.
    segment.SetStreamClassType(Stream::eStreamClassStillBMP);
    EXPECT_TRUE(pgc_.HasLine21Data(Line21Field::Second));
    EXPECT_FALSE(pgc_.HasMotionVideo());

    // The caption file is still set, but on an audio segment it no longer counts.
    segment.SetStreamClassType(Stream::eStreamClassAudioAC3);
    EXPECT_FALSE(pgc_.HasLine21Data(Line21Field::Second));
}

TEST_F(SegmentTest, SettingsComeIntoBeingWhenAskedFor) {
    const SegmentEditor segment = AddTrack(pgc_, ETrackType::Video).AddSegment();
    segment.GetSlide().GetCurrentSlide().SetRotation(90);
    // The current slide is the entry `current` of the slide set; the last slide is a separate one
    // and keeps a rotation of 0.
    EXPECT_EQ(segment.GetSlide().GetSlideSet().Get("current").GetRotation(), 90u);
    EXPECT_EQ(segment.GetSlide().GetLastSlide().GetRotation(), 0u);
    // -1 is what a transition gives before a duration is set.
    EXPECT_EQ(segment.GetTransition().GetLastTransition().GetFadeDuration(), -1);

    const VorodoSpuParamsEditor params = segment.GetVorodoSpuParams();
    params.SetDispArea({10, 20, 30, 40});
    EXPECT_EQ(params.GetDispArea(), (VorodoSpuParamsEditor::Edges{10, 20, 30, 40}));
    // The bottom is the third of the four edges.
    EXPECT_EQ(params.GetDisplayArea().GetBottom(), 30u);
}

}  // namespace
