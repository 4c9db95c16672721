/*
 * Transcodes a whole stream into a new entry and checks the coded aspect and bit rate, the job's
 * account of the result and the link back to the source. Presets and stream settings must be set
 * before Encode() is called; the tests then examine result_entry and the files in the wide_mkv
 * folder.
 */
#include "transcode/policy/stream_transcode.h"

#include <algorithm>

#include <gmock/gmock.h>

#include "core/util/unicode.h"
#include "macros/transcoding/auto_presets.h"
#include "schema/stream/ancestor.h"
#include "support/media.h"
#include "transcode/encoder_fixtures.h"
#include "transcode/transcode_exceptions.h"
#include "transcode/transcode_fixture.h"

namespace test {
namespace {

using namespace TranscodeUtilities;

/// An NTSC project with the automatic presets and 1 s of square-pixel 16:9 video.
class StreamTranscode : public TranscodeFixture {
protected:
    StreamTranscode() {
        ZevavZR::AddAutoPresets(*project);
        video =
            ImportMedia(CachedMedia("noise_wide.mkv",
                                    "-f lavfi -i testsrc2=size=640x360:rate=30000/1001,noise=alls=6:allf=t "
                                    "-t 1 -c:v libx264 -pix_fmt yuv420p -qp 10"))
                .at(0);
    }

    /// Encodes the video whole into a new entry and answers what became of it.
    TranscodeJob Encode() {
        // Each call replaces result_entry, so later checks see the latest result.
        result_entry = project->AddSF();
        TranscodeJob job;
        TranscodeStream(*project, entry, video, {entry.Name(), video.ID()}, 0, video.Duration(), {},
                        result_entry, ResultFolder("wide_mkv"), tickler, job);
        return job;
    }

    std::string DisplayAspect() {
        return Probe(Path("wide_mkv/wide_mkv.m2v"), "stream=display_aspect_ratio");
    }

    DVDStream video;
};

TEST_F(StreamTranscode, TheAutomaticPresetKeepsTheSourcesAspectAndTheResultNamesItsSource) {
    const TranscodeJob job = Encode();

    EXPECT_EQ(DisplayAspect(), "16:9\n");
    EXPECT_EQ(job.result_sf_name, result_entry.Name());
    EXPECT_EQ(job.result_class_type, Stream::eStreamClassMPEGMap);
    const DVDStream result = BasicSessionFileMgr(result_entry, job.result_stream_id).GetStream();
    EXPECT_EQ(result.GetStreamInfo().GetAncestor().GetsfReference(), entry.Name());
    EXPECT_EQ(static_cast<std::uint32_t>(result.GetStreamInfo().GetAncestor().GetstreamID()), video.ID());
    EXPECT_EQ(result_entry.GetTranscodeState(), eTranscodeState::Transcoded);
    EXPECT_TRUE(Spec("wide_mkv/wide_mkv.ses").Exists());
}

TEST_F(StreamTranscode, AChosenPresetCodesItsOwnAspect) {
    // The source is 16:9, so a 4:3 result can only come from the preset named here.
    entry.SetTranscodePresetName(u"Internal/NTSC Dolby Digital");
    Encode();
    EXPECT_EQ(DisplayAspect(), "4:3\n");
}

TEST_F(StreamTranscode, AStreamMarkedForTranscodingIsCodedAtItsOwnMeanRateAndLeavesTheProjectsAlone) {
    // Five seconds of pictures that the preset's own mean of 6 Mbit/s would code near it.
    video = ImportMedia(CachedMedia("noise_rate.mkv",
                                    "-f lavfi -i testsrc2=size=720x480:rate=30000/1001,noise=alls=20:allf=t "
                                    "-t 5 -c:v libx264 -pix_fmt yuv420p -qp 10"))
                .back();
    video.GetStreamInfo().SetForceToTranscodeForDVD(true);
    // Far enough from the preset's 6 Mbit/s that the tolerance of 200,000 below can't confuse the
    // two.
    video.GetStreamInfo().GetStreamFileEditor().GetMPEGVideoParams().SetFirstMeanBitRate(2'000'000);
    // Read before encoding, to show at the end that the stream's own rate did not find its way
    // into the project's parameters.
    const std::uint32_t project_rate = project->GetTranscodeParams().GetMeanBitrate();

    Encode();

    // Encode() names the folder itself, so the file is called wide_mkv although the source is now
    // noise_rate.mkv.
    const std::string coded = Path("wide_mkv/wide_mkv.m2v");
    const std::string sizes = Probe(coded, "packet=size");
    // The probe prints one line per packet, taken here as one picture: 150 lines make 150 * 1001 /
    // 30000 = 5.005 s.
    const double seconds = std::count(sizes.begin(), sizes.end(), '\n') * 1001 / 30000.0;
    EXPECT_NEAR(seconds, 5.0, 0.05);
    EXPECT_NEAR(8.0 * FileSpec(coded).FileSize() / seconds, 2'000'000, 200'000);
    EXPECT_EQ(project->GetTranscodeParams().GetMeanBitrate(), project_rate);
}

}  // namespace
}  // namespace test
