#include "transcode/policy/stream_snapping.h"

#include "core/errors/session_messages.h"
#include "model/project/navigation/entry_point_array.h"
#include "sessions/movie_fixture.h"

namespace {

using namespace TranscodeUtilities;

// The clip's two seconds of PAL video start a picture group every 0.6 s.
class StreamSnappingTest : public MovieFixture {
protected:
    const Streams clip = ImportClip();
    const PGCEditor pgc = AddTitle(clip);
    const SegmentEditor video = pgc.GetFirstVideoTrack().GetSegment(0);
};

TEST_F(StreamSnappingTest, ASegmentStartsAndEndsAtEntriesOrAtTheEndOfTheStream) {
    const struct {
        double start, play_time;
        double snapped_start, snapped_play_time;
    } cases[] = {
        {0.5, 0.8, 0.6, 0.6},   // to the groups at 0.6 and 1.2
        {0.0, 1.7, 0.0, 2.0},   // 0.3 s short of the end
        {0.0, 1.45, 0.0, 1.2},  // 0.55 s short of it
        {1.9, 5.0, 1.8, 0.2},   // beyond it
    };
    for (const auto& c : cases) {
        video.SetESRelativeStart(c.start);
        video.SetPGCRelativePlayTime(c.play_time);
        video.SetSegmentDuration(0);
        SnapSegmentToStream(video, root);
        EXPECT_NEAR(video.GetESRelativeStart(), c.snapped_start, 1e-9) << c.start;
        EXPECT_NEAR(video.GetPGCRelativePlayTime(), c.snapped_play_time, 1e-9) << c.start;
        EXPECT_DOUBLE_EQ(video.GetSegmentDuration(), 2.0);
    }
}

TEST_F(StreamSnappingTest, ATimeBeyondTheStreamIsRefused) {
    const SegmentEditor audio = pgc.GetFirstAudioTrack().GetSegment(0);
    audio.SetESRelativeStart(3.0);
    EXPECT_QK_X(SnapSegmentToStream(audio, root), msg::kDVDStreamEndOfStream);
}

TEST_F(StreamSnappingTest, ChaptersInVideoMoveToItsEntries) {
    // The segment plays 0.6 to 2.0 of the stream from 10 s on the program chain.
    video.SetESRelativeStart(0.6);
    video.SetPGCRelativeStartTime(10.0);
    video.SetPGCRelativePlayTime(1.4);
    const EntryPointArray entry_points = pgc.GetEntryPointArray();
    for (const double time : {5.0, 10.1, 10.5, 11.3}) entry_points.InsertAtTime(time);

    SnapEntryPointsToStreams(pgc);
    std::vector<double> times;
    for (const EntryPointEditor& entry_point : entry_points)
        times.push_back(entry_point.GetPGCRelativeTime());
    // Before the segment, the entry point stays; in it, it goes to the nearest group.
    EXPECT_THAT(times, testing::Pointwise(testing::DoubleNear(1e-9), {0.0, 5.0, 10.0, 10.6, 11.2}));
}

}  // namespace
