/*
 * Checks which tracks decide whether a program chain has content of its own or needs a dummy
 * movie.
 */
#include "model/project/pgc/pgc_content.h"

#include "model/project/pgc/pgc_fixture.h"

namespace {

using namespace VCDMacroUtils;
using PGCContentTest = PGCFixture;

TEST_F(PGCContentTest, OnlyTheFirstTrackOfEachTypeCounts) {
    EXPECT_TRUE(NeedsDummyMovie(pgc_));
    const TrackEditor video = AddTrack(pgc_, ETrackType::Video);
    const TrackEditor audio = AddTrack(pgc_, ETrackType::Audio);
    // These second tracks have segments while the first ones are empty, so they must not change
    // the answer.
    AddTrack(pgc_, ETrackType::Video, {{0, 1}});
    AddTrack(pgc_, ETrackType::Audio, {{0, 1}});
    EXPECT_TRUE(NeedsDummyMovie(pgc_));
    EXPECT_FALSE(HasAudioSegments(pgc_));

    video.InsertSegment(0);
    audio.InsertSegment(0);
    EXPECT_FALSE(NeedsDummyMovie(pgc_));
    EXPECT_TRUE(HasAudioSegments(pgc_));
    EXPECT_FALSE(HasVideoSegments(pgc_)) << "a movie is neither a menu nor a slideshow";

    // The flag outweighs the segments that are present.
    pgc_.SetIsDummyMovie(true);
    EXPECT_TRUE(NeedsDummyMovie(pgc_));
}

}  // namespace
