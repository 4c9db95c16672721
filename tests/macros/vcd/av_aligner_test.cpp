/*
 * Checks whether video and audio fit a Video CD's or Super Video CD's fixed sector rate, and what
 * is done with a clip that does not. The first tests feed made-up picture lists straight to
 * SimulateMultiplex and watch its answer and its progress reports. The AVAlignerTest cases import
 * encoded clips, and follow the decision to the forced transcode rate stored for the video stream.
 */
#include "macros/vcd/av_aligner.h"

#include <algorithm>

#include "macros/transcoding/forced_transcode.h"
#include "macros/vcd/violation_counts.h"
#include "sessions/movie_fixture.h"

namespace {

constexpr Ticks kFrame = 2 * kPALFieldTicks;

/// Twenty seconds of equal pictures, with audio.
SimulatedStreams SteadyStreams(bool is_super_video_cd, std::uint32_t bit_rate) {
    SimulatedStreams streams = {.is_super_video_cd = is_super_video_cd,
                                .video_duration = 500 * kFrame,
                                .video_bit_rate = bit_rate,
                                .audio = SimulatedStreams::Audio{.duration = 500 * kFrame}};
    // Each picture gets its equal share of the rate in bytes: 200'000 / 8 / 25 is 1'000. The rates
    // used here divide without a remainder. The flag is set on pictures 0, 15, 30 and so on.
    for (int n = 0; n < 500; ++n) streams.pictures.push_back({bit_rate / 8 / 25, kFrame, n % 15 == 0});
    return streams;
}

// A Video CD delivers 75 sectors a second, which leaves about 62.7 for video; a Super Video CD
// delivers 150 and leaves about 137.7. The last two rates for each disc lie on either side of that
// limit.
TEST(MultiplexSimulation, VideoAndAudioShareTheSectorRate) {
    // After the audio's 12.3 packs a second, 1.16 Mbit/s are left on the one disc and 2.53 on the other.
    const std::tuple<bool, std::uint32_t, bool> cases[] = {
        {false, 200'000, true}, {false, 1'120'000, true}, {false, 1'250'000, false},
        {true, 200'000, true},  {true, 2'480'000, true},  {true, 2'700'000, false}};
    for (const auto& [is_super_video_cd, bit_rate, fits] : cases) {
        SimulatedStreams streams = SteadyStreams(is_super_video_cd, bit_rate);
        EXPECT_EQ(SimulateMultiplex(streams, 0), fits) << bit_rate;
        // Without audio the video has every sector, so even the rates that failed above fit.
        streams.audio.reset();
        EXPECT_TRUE(SimulateMultiplex(streams, 0)) << bit_rate;
    }
}

TEST(MultiplexSimulation, AnAllowanceMakesRoomForALargePicture) {
    SimulatedStreams streams = SteadyStreams(false, 600'000);
    // The other pictures have 3'000 bytes, so this one is twenty times their size. An allowance of
    // 10 KB is too little for it and 32 KB is enough.
    streams.pictures[300].size = 60'000;
    EXPECT_FALSE(SimulateMultiplex(streams, 10 * 1024));
    EXPECT_TRUE(SimulateMultiplex(streams, 32 * 1024));

    streams.audio->bit_rate = 1'000'000;  // Its frames fit no pack.
    // The allowance that was enough a moment ago cannot make up for audio that fits no pack.
    EXPECT_FALSE(SimulateMultiplex(streams, 32 * 1024));
}

// Keeps the reported fractions in order of arrival and ignores the other two calls, which carry no
// progress.
class RecordedProgress : public TickleImplBase {
public:
    void Tickle() override {}
    void Tickle(double fraction) override { fractions.push_back(fraction); }
    void Message(const std::u16string&) override {}

    std::vector<double> fractions;
};

/// The progress between reports, which come every fifty steps of the clock, in packs.
std::vector<double> PacksBetweenReports(const SimulatedStreams& streams) {
    RecordedProgress progress;
    EXPECT_TRUE(SimulateMultiplex(streams, 0, Tickler(&progress)));
    EXPECT_TRUE(std::ranges::is_sorted(progress.fractions));
    EXPECT_EQ(progress.fractions.back(), 1.0);

    // The length of one pack in clock ticks. A difference of fractions times the duration gives
    // ticks, and dividing by this gives packs. The Super Video CD reads twice as fast, so its
    // packs last half as long.
    const double pack = streams.is_super_video_cd ? 180'000 : 360'000;
    std::vector<double> packs;
    // Stops at the first report of 1, since the end need not fall on a full fifty steps.
    for (std::size_t n = 1; n < progress.fractions.size() && progress.fractions[n] < 1; ++n)
        packs.push_back((progress.fractions[n] - progress.fractions[n - 1]) * streams.video_duration / pack);
    return packs;
}

TEST(MultiplexSimulation, AVideoCDFillsEveryPauseWithSectorsAndASuperVideoCDJumps) {
    SimulatedStreams steady = SteadyStreams(false, 200'000);
    steady.audio.reset();
    // Twenty seconds at 75 sectors are 1'500 steps, so about 30 reports are due. At one sector a
    // step, each pair of reports lies 50 packs apart.
    const std::vector<double> sectors = PacksBetweenReports(steady);
    ASSERT_GT(sectors.size(), 20u);
    for (const double packs : sectors) EXPECT_NEAR(packs, 50, 1e-6);

    // A picture a second leaves the clock waiting for up to 150 packs, which it covers 30 at a time.
    SimulatedStreams sparse = {
        .is_super_video_cd = true, .video_duration = 200 * kTicksPerSecond, .video_bit_rate = 8'000};
    sparse.pictures.assign(200, {1000, kTicksPerSecond, true});
    const std::vector<double> jumps = PacksBetweenReports(sparse);
    // The 200 seconds hold 30'000 packs. Even if every step jumped 30 packs, or 1'500 between
    // reports, there would be about 20 reports.
    ASSERT_GT(jumps.size(), 10u);
    EXPECT_GT(std::ranges::max(jumps), 50 * 10);
    for (const double packs : jumps) EXPECT_LE(packs, 50 * 30 + 1e-6);
}

class AVAlignerTest : public MovieFixture {
protected:
    // Has to run before ForcedBitRate, which asks about the video stream that is stored in clip_
    // here.
    PGCEditor AddVideoCDTitle(const std::string& name, const std::string& options) {
        root.SetProjectType(eProjectType::VCD);
        root.GetZROverview().SetIsNTSC(false);
        Import(Write("clip.mpg", Clip(name, "-aspect 4:3 -target pal-vcd " + options)));
        clip_ = OpenStreams();
        return AddTitle(clip_);
    }

    std::uint32_t ForcedBitRate() const {
        return ZevavMacroUtils::GetForcedTranscodeBitRate(root, clip_.video);
    }

    Streams clip_;
};

// A clip that fits the disc's multiplex is not marked, and keeps a mark that was set before: a build that
// found its rate too high for the disc, or a user, asked for its transcode.
TEST_F(AVAlignerTest, ALegalClipKeepsAnEarlierMark) {
    const PGCEditor pgc =
        AddVideoCDTitle("aligned.mpg", "-b:v 900k -minrate:v 900k -maxrate:v 900k -b:a 192k");
    // The mark differs from the clip's own 900 kbit/s, so the value read at the end can only be
    // this one.
    ZevavMacroUtils::ForceTranscodeAtBitRate(root, pgc.GetFirstVideoSegment(), 800'000);
    EXPECT_EQ(GetAlignmentAudioBitRate(root, pgc), 192'000u);
    // Fifty pictures are two seconds at 25 a second.
    EXPECT_EQ(AVAligner::PrepareAlignment(root, pgc)->pictures.size(), 50u);

    AVAligner::CheckForTranscode(root, pgc);
    EXPECT_LT(AVAligner::FindBufferAllowance(root, pgc), 16 * 1024u);
    EXPECT_EQ(ForcedBitRate(), 800'000u);
}

TEST_F(AVAlignerTest, VideoThatNoBufferHelpsIsMarkedForTranscoding) {
    const PGCEditor pgc = AddVideoCDTitle(
        "too_fast.mpg",
        "-vf noise=alls=40:allf=t -b:v 3M -minrate:v 3M -maxrate:v 3M -bufsize:v 1M -muxrate 4M");
    EXPECT_GT(CountPGCParamViolations(root, pgc), 0u);
    // The audio breaks no rule, so the violations counted above come from elsewhere in the program
    // chain.
    EXPECT_EQ(CountTrackParamViolations(root, pgc.GetFirstAudioTrack()), 0u);

    AVAligner::CheckForTranscode(root, pgc);
    // The rate chosen lies just under the 1.16 Mbit/s that the simulation leaves for video beside
    // the audio.
    EXPECT_EQ(ForcedBitRate(), 1'100'000u);
    // For this clip the search for an allowance returns 0, and it leaves the mark as it is.
    EXPECT_EQ(AVAligner::FindBufferAllowance(root, pgc), 0u);
    EXPECT_EQ(ForcedBitRate(), 1'100'000u);
}

}  // namespace
