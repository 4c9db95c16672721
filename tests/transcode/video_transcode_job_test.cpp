/*
 * Makes short clips with ffmpeg, encodes them to disc video and measures the files that come out.
 * An encode is set up as a chain: a preset is built from its text, the job is given the preset's
 * address and the disc's format, the encoder is given the job's address, and Encode reads the
 * source and writes the destination. What the job must know of the source or of its listener is
 * therefore set before Encode. ffprobe and ffmpeg then read the destination back, so the checks
 * rest on the coded stream and not on what the job says of itself. Sources are cached by file name
 * and shared, while results go to a temporary folder that each fixture has for itself. Format
 * validation, progress and the audio filter are tested without a video encode.
 */
#include "transcode/video_job/video_transcode_job.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/util/unicode.h"
#include "decoders/filters/engine_filters.h"
#include "decoders/filters/media_layer_filters.h"
#include "decoders/graph/filter_catalog.h"
#include "storage/files/file_spec.h"
#include "storage/rtstream/ring_rt_stream.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/media.h"
#include "support/moving_block.h"
#include "support/shell.h"
#include "transcode/encoder_client/vidurer_preset.h"
#include "transcode/encoder_filters/vidurer_encoder_filters.h"
#include "transcode/encoder_fixtures.h"
#include "transcode/extended_transcode_info.h"

namespace test {
namespace {

std::u16string Wide(const std::string& text) { return unicode::ConvertByteToWide(text); }

// Each row is a format and the answer that Validate must give: 0 for a format that is taken, -1000
// for a size that does not suit the system and coding, and -997 for a shape that is neither 0 nor
// 1. For example, 720x576 is refused for NTSC MPEG-2, and 352x480 is refused once the coding is
// MPEG-1.
TEST(M2VVidurerTranscoder, ValidatesTheFormatsThatDiscsTake) {
    struct Case {
        bool ntsc, mpeg2;
        // The shape is a number and not a bool, so that a row can pass 2, a value that stands for
        // no shape.
        std::uint32_t width, height, wide;
        std::int32_t answer;
    };
    const VidurerPreset preset("", true, false);
    for (const Case& c : {Case{true, true, 720, 480, 1, 0}, Case{true, true, 704, 480, 0, 0},
                          Case{true, false, 352, 240, 0, 0}, Case{true, false, 352, 480, 1, -1000},
                          Case{true, true, 720, 576, 0, -1000}, Case{false, true, 480, 576, 0, 0},
                          Case{false, false, 352, 288, 0, 0}, Case{false, false, 720, 576, 0, -1000},
                          Case{true, true, 720, 480, 2, -997}, Case{true, true, 1920, 1080, 0, -1000}}) {
        M2VVidurerTranscoder job(&preset);
        job.SetFormat(c.ntsc, c.mpeg2, c.width, c.height, c.wide, false);
        EXPECT_EQ(job.Validate(), c.answer) << c.width << "x" << c.height << " wide " << c.wide;
        // The wide display width does not follow the coded width: the 352x480 row expects 540 just
        // as the 720x480 row does. It must also be right for a format that Validate refuses. A
        // shape of 2 counts as not wide here and gives the coded width back.
        EXPECT_EQ(job.GetDisplayWidth(), c.wide == 1 ? 540u : c.width);
    }
}

// A progress function with its memory: Record is static because it is passed as a plain function
// pointer, and it finds its object again through the user pointer. The object must outlive the
// progress object that calls it.
struct Fractions {
    static bool Record(void* user, float fraction) {
        auto* self = static_cast<Fractions*>(user);
        self->seen.push_back(fraction);
        // True asks for a cancel. The fraction is stored before this test, so the one that cancels
        // is in the list too.
        return fraction >= self->cancel_at;
    }
    std::vector<float> seen;
    // Above any fraction of a whole, so nothing is cancelled unless a test lowers it.
    float cancel_at = 2;
};

TEST(CM2VVProgressTicklerImpl, AccumulatesEachPassAndCancelsWhenTheFunctionAsks) {
    Fractions fractions;
    fractions.cancel_at = 0.9f;
    CM2VVProgressTicklerImpl progress(&Fractions::Record, &fractions, 10);
    // Position 3 after 6 stands for the start of another pass. Its fraction must drop to 3 / 10 =
    // 0.3 and not be held at 0.6. The last one, 9 / 10, reaches cancel_at and cancels.
    for (const std::int64_t position : {1, 6, 3, 9}) progress.Tickle(position);
    EXPECT_EQ(fractions.seen, (std::vector<float>{0.1f, 0.6f, 0.3f, 0.9f}));
    EXPECT_TRUE(progress.IsCancelled());

    // A total of zero must give the fraction 0 and not a division by zero, which would put an
    // infinity in the list.
    CM2VVProgressTicklerImpl empty(&Fractions::Record, &fractions, 0);
    empty.Tickle(4);
    EXPECT_EQ(fractions.seen.back(), 0.0f);
}

// Writes pass counts and pass numbers into one list, so that a test can check their order against
// each other as well as their values. Source names and stages are ignored.
class Listener : public ExtendedTranscodeInfo {
public:
    void SetSourceName(const std::u16string&) override {}
    void SetPassNumber(std::uint32_t pass) override { calls.push_back("pass " + std::to_string(pass)); }
    void SetPassCount(std::uint32_t passes) override { calls.push_back("passes " + std::to_string(passes)); }
    void SetStage(std::int32_t) override {}
    std::vector<std::string> calls;
};

class VideoTranscodeJob : public testing::Test {
protected:
    // The catalog is one instance for the whole program, so the filters are registered once for
    // the suite and not before each test.
    static void SetUpTestSuite() {
        DirectShow::RegisterEngineFilters(DirectShow::FilterCatalog::Instance());
        DirectShow::RegisterMediaLayerFilters(DirectShow::FilterCatalog::Instance());
    }
    /// 2 s of square-pixel 16:9 grey with a red box in its top left.
    static std::string WideSource() {
        return CachedMedia("grey_boxed_wide.mkv",
                           "-f lavfi -i color=c=gray:size=640x360:rate=30000/1001 -t 2 "
                           "-vf drawbox=x=0:y=0:w=80:h=45:color=red:t=fill -c:v libx264 -pix_fmt yuv420p");
    }
    // Gives the part of the picture that is not black, as "crop=width:height:x:y" and a line feed.
    // cropdetect writes a line for each frame to the error stream, hence the 2>&1, and widens its
    // area as frames go by, so the last line covers them all. The limit of 24 lies above video
    // black at 16, so bands with some coding noise still count as black.
    static std::string CropOf(const std::string& file) {
        return RunShell("ffmpeg -nostdin -i " + Quoted(file) +
                        " -vf cropdetect=limit=24:round=2 -f null - 2>&1 | grep -o 'crop=[0-9:-]*' | tail -1")
            .out;
    }
    /// Codes `source` into `destination` by the shipped preset `name`, as a film of a DVD of that system and
    /// shape, from pictures of that display aspect (0 for square pixels).
    static void EncodeForDisc(const std::string& source, const std::string& destination, const char* name,
                              bool ntsc, bool wide, double display_aspect) {
        // Preset, job and encoder are declared in the order in which each takes the address of the
        // one before. They are destroyed in reverse, so none is left pointing at an object that is
        // gone.
        VidurerPreset preset(ShippedPreset(name), ntsc, false);
        // The shape goes into the preset as well as into SetFormat below, so that the two agree.
        if (wide) preset.aspect_ratio = eAspectRatioType::Wide;
        M2VVidurerTranscoder job(&preset);
        job.SetFormat(ntsc, true, 720, ntsc ? 480 : 576, wide, false);
        job.SetSourceDisplayAspect(display_aspect);
        DVDStreamEncoders::MPEGVidurerEncoder encoder(&job);
        encoder.Encode(FileSpec(source), FileSpec(destination), nullptr);
    }

    TempDir folder_;
};

// A 16:9 picture on a 4:3 frame of 480 lines fills 480 * (4/3) / (16/9) = 360 of them, which
// leaves a band of (480 - 360) / 2 = 60 lines above and below.
TEST_F(VideoTranscodeJob, FitsTheSourceAtItsAspectAndKeepsItUpright) {
    const VidurerPreset preset(ShippedPreset("NTSC Dolby Digital"), true, false);
    M2VVidurerTranscoder job(&preset);
    job.SetFormat(true, true, 720, 480, 0, false);
    job.SetSourcePath(Wide(WideSource()));
    Listener listener;
    job.SetPassListener(&listener);
    DVDStreamEncoders::MPEGVidurerEncoder encoder(&job);
    const std::string destination = folder_ / "wide.m2v";
    std::vector<std::uint64_t> percents;
    // Progress comes as a percentage, whatever the length of the film. Returning 0 lets the encode
    // go on.
    encoder.Encode(FileSpec(WideSource()), FileSpec(destination),
                   [&](std::uint64_t done, std::uint64_t total) {
                       EXPECT_EQ(total, 100u);
                       percents.push_back(done);
                       return 0;
                   });

    EXPECT_EQ(listener.calls, (std::vector<std::string>{"passes 1", "pass 1"}));
    EXPECT_EQ(Probe(destination, "stream=codec_name,width,height,display_aspect_ratio"),
              "mpeg2video\n720\n480\n4:3\n");
    // 2 s at 30000/1001 pictures a second are 59.94, which makes 60 pictures, and none may be lost
    // or repeated. The frames are counted by decoding them, as a bare video stream has no index to
    // ask.
    EXPECT_EQ(
        RunShell("ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of default=nw=1:nk=1 " +
                 Quoted(destination))
            .out,
        "60\n");
    EXPECT_EQ(CropOf(destination), "crop=720:360:0:60\n");
    ASSERT_FALSE(percents.empty());
    EXPECT_GE(percents.back(), 90u);

    // The box is at the top left of the picture, below the top band.
    const Bytes frame = FfmpegOutput(destination, "-frames:v 1 -f rawvideo -pix_fmt rgb24");
    // Three bytes for each pixel of one frame. This is asserted because the pixel reads below
    // would run past the end of a shorter buffer.
    ASSERT_EQ(frame.size(), 720u * 480 * 3);
    const auto pixel = [&](int x, int y) { return frame.data() + (y * 720 + x) * 3; };
    EXPECT_GT(pixel(20, 70)[0], 180);
    EXPECT_LT(pixel(20, 70)[1], 80);
    EXPECT_LT(pixel(20, 400)[0], 180);
}

TEST_F(VideoTranscodeJob, ReadsTheSourceOnceForEachPass) {
    // The shipped preset codes in one pass. Its text is edited before it is parsed, so that all
    // its other settings stay as shipped.
    const VidurerPreset preset(Replaced(ShippedPreset("NTSC Dolby Digital"), "passes = 1", "passes = 2"),
                               true, false);
    M2VVidurerTranscoder job(&preset);
    job.SetFormat(true, true, 720, 480, 0, false);
    Listener listener;
    job.SetPassListener(&listener);
    DVDStreamEncoders::MPEGVidurerEncoder encoder(&job);
    const std::string destination = folder_ / "twice.m2v";
    encoder.Encode(FileSpec(WideSource()), FileSpec(destination), nullptr);

    EXPECT_EQ(listener.calls, (std::vector<std::string>{"passes 2", "pass 1", "pass 2"}));
    // Still 60 and not 120: the pictures of the first pass must not end up in the result as well.
    EXPECT_EQ(Probe(destination, "stream=nb_read_frames -count_frames"), "60\n");
    EXPECT_EQ(CropOf(destination), "crop=720:360:0:60\n");
}

TEST_F(VideoTranscodeJob, WeavesAFieldOfEachPictureAfreshInEachPass) {
    // An odd count of pictures: the last one has no pair.
    const std::string source =
        CachedMedia("block_59_94.mp4", MovingBlockVideo("60000/1001", 45 * 1001 / 60000.0));
    // Two passes over an odd count show whether pairing starts again. If the picture left over
    // from the first pass were kept, it would pair with the first one of the second pass and shift
    // every field after it.
    const VidurerPreset preset(Replaced(ShippedPreset("NTSC Dolby Digital"), "passes = 1", "passes = 2"),
                               true, false);
    M2VVidurerTranscoder job(&preset);
    job.SetFormat(true, true, 720, 480, 1, false);
    // Each source picture gives one field, so 59.94 pictures a second become 29.97 frames a
    // second, each with fields from two moments.
    job.SetFieldsFromPictures(true);
    DVDStreamEncoders::MPEGVidurerEncoder encoder(&job);
    const std::string destination = folder_ / "fields.m2v";
    encoder.Encode(FileSpec(source), FileSpec(destination), nullptr);

    EXPECT_EQ(Probe(destination, "stream=field_order,r_frame_rate"), "tt\n30000/1001\n");
    // The last picture fills both fields of its frame.
    std::vector<int> places = ConsecutivePlaces(0, 45);
    // 45 pictures fill 22 frames and half of another. The last picture is used twice to complete
    // it, which makes 23 frames and 46 fields.
    places.push_back(places.back());
    EXPECT_EQ(BlockPlacesByField(destination, 720, 480), places);
}

TEST_F(VideoTranscodeJob, CodesTheFieldsOfDvInTheOrderThatTheyWereShot) {
    // The automatic preset codes the bottom field first, as DV has it; a preset that asks for the top field
    // first has each picture moved a line, so that the field shot first still plays first.
    const std::string source =
        CachedMedia("block_fields_dv.avi",
                    MovingBlockFields(720, 576, "50", false, "16/15", 1) + " -c:v dvvideo -pix_fmt yuv420p");
    struct Case {
        bool automatic;
        // The field order as ffprobe names it: "bb" for bottom field first, "tt" for top field
        // first.
        const char* coded;
    };
    for (const Case& c : {Case{true, "bb\n"}, Case{false, "tt\n"}}) {
        SCOPED_TRACE(c.automatic ? "automatic" : "preset");
        const VidurerPreset preset(ShippedPreset("PAL Dolby Digital"), false, c.automatic);
        M2VVidurerTranscoder job(&preset);
        job.SetFormat(false, true, 720, 576, 0, false);
        job.SetSourceDisplayAspect(4.0 / 3);
        DVDStreamEncoders::MPEGVidurerEncoder encoder(&job);
        const std::string destination = folder_ / (std::string(c.automatic ? "auto" : "preset") + ".m2v");
        encoder.Encode(FileSpec(source), FileSpec(destination), nullptr);

        // False in both cases, though the second result is coded top field first, so this does not
        // tell the order of the coded stream.
        EXPECT_FALSE(job.IsTopFieldFirst());
        EXPECT_EQ(Probe(destination, "stream=field_order"), c.coded);
        // The places are read in the order in which the fields play. Had the coding order changed
        // without the picture moving a line, each pair would be swapped, as in 1, 0, 3, 2, and
        // motion would jerk back and forth.
        const std::vector<int> places = BlockPlacesInFieldOrder(destination, 720, 576);
        ASSERT_EQ(places.size(), 50u);
        EXPECT_EQ(places, ConsecutivePlaces(0, 50));
    }
}

TEST_F(VideoTranscodeJob, BandsWhatThePictureDoesNotFill) {
    struct Case {
        const char* preset;
        bool ntsc;
        bool wide;
        int width, height;
        double display_aspect;  // 0 for square pixels
        const char* crop;
        const char* aspect;
    };
    const std::vector<Case> cases = {
        {"NTSC Dolby Digital", true, true, 640, 360, 0, "crop=720:480:0:0\n", "16:9\n"},
        {"NTSC Dolby Digital", true, true, 960, 400, 0, "crop=720:354:0:62\n", "16:9\n"},
        {"PAL Dolby Digital", false, false, 640, 360, 0, "crop=720:432:0:72\n", "4:3\n"},
        {"PAL Dolby Digital", false, false, 480, 360, 0, "crop=720:576:0:0\n", "4:3\n"},
        {"NTSC Dolby Digital", true, false, 704, 576, 4.0 / 3, "crop=720:480:0:0\n", "4:3\n"},
    };
    for (const Case& c : cases) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(std::string(c.preset) + " " + size);
        const std::string source =
            CachedMedia("grey_" + size + ".mkv", "-f lavfi -i color=c=gray:size=" + size +
                                                     ":rate=25 -t 1 -c:v libx264 -pix_fmt yuv420p");
        // 640x360 comes twice, for NTSC and for PAL. Both take the same cached source, and the
        // second result replaces the first, which has been checked by then.
        const std::string destination = folder_ / ("banded_" + size + ".m2v");
        EncodeForDisc(source, destination, c.preset, c.ntsc, c.wide, c.display_aspect);
        EXPECT_EQ(CropOf(destination), c.crop);
        EXPECT_EQ(Probe(destination, "stream=display_aspect_ratio"), c.aspect);
    }
}

// A picture that needs no scaling keeps the decoder's own luma, and a BT.709 picture comes out in
// BT.601's colours, as ffmpeg's own matrix turns them.
TEST_F(VideoTranscodeJob, KeepsTheDecodersColoursInBt601) {
    struct Case {
        const char* name;
        const char* source;
        const char* preset;
        bool ntsc;
        bool wide;
        double display_aspect;
        /// What the source is compared with: itself, or its colours turned into BT.601's.
        const char* reference;
        // In dB. It is higher for the two sources that already have the disc's size, as their luma
        // is coded without scaling, and lower for the one that is scaled.
        double least_luma_psnr;
    };
    const Case cases[] = {
        {"itu_576.mkv",
         "-f lavfi -i testsrc2=s=720x576:r=25:d=1,setsar=16/15 -c:v libx264 -crf 8 -pix_fmt yuv420p",
         "PAL Dolby Digital", false, false, 4.0 / 3, "null", 49.5},
        {"itu_480.mkv",
         "-f lavfi -i testsrc2=s=720x480:r=30000/1001:d=1,setsar=8/9 -c:v libx264 -crf 8 -pix_fmt yuv420p",
         "NTSC Dolby Digital", true, false, 4.0 / 3, "null", 49.5},
        {"flat_709.mkv",
         "-f lavfi -i color=c=0xC03020:s=1280x720:r=25:d=1 -vf scale=out_color_matrix=bt709:out_range=tv "
         "-colorspace bt709 -c:v libx264 -crf 8 -pix_fmt yuv420p",
         "NTSC Dolby Digital", true, true, 16.0 / 9, "scale=720:480,colormatrix=bt709:bt601", 40.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = CachedMedia(c.name, c.source);
        const std::string destination = folder_ / "coloured.m2v";
        EncodeForDisc(source, destination, c.preset, c.ntsc, c.wide, c.display_aspect);
        // Both inputs get new timestamps from their frame numbers, so that psnr compares the first
        // with the first and so on, whatever times the files carry. The last source is one flat
        // colour, so it does not matter which of its pictures a result is paired with. The pattern
        // lets "inf" through, which is what psnr prints for equal planes and which sscanf reads as
        // a number.
        const std::string psnr =
            RunShell("ffmpeg -nostdin -i " + Quoted(destination) + " -i " + Quoted(source) +
                     " -lavfi '[0:v]setpts=N/FRAME_RATE/TB[d];[1:v]" + c.reference +
                     ",setpts=N/FRAME_RATE/TB[r];[d][r]psnr' -f null - 2>&1 | "
                     "grep -o 'PSNR y:[0-9.inf]* u:[0-9.inf]* v:[0-9.inf]*' | tail -1")
                .out;
        double y = 0, u = 0, v = 0;
        ASSERT_EQ(std::sscanf(psnr.c_str(), "PSNR y:%lf u:%lf v:%lf", &y, &u, &v), 3) << psnr;
        EXPECT_GE(y, c.least_luma_psnr);
        // Colours of another matrix would be several steps off: below 35 dB.
        EXPECT_GE(u, 40.0);
        EXPECT_GE(v, 40.0);
    }
}

TEST_F(VideoTranscodeJob, ACancelOrAMissingSourceLeavesNoDestination) {
    const VidurerPreset preset(ShippedPreset("NTSC Dolby Digital"), true, false);
    // The three failures below share this path, and the folder is looked at once after them. Each
    // has its own scope, so that its encoder and job are gone by then and can hold no file open.
    const std::string destination = folder_ / "clip.m2v";
    {
        M2VVidurerTranscoder job(&preset);
        job.SetSourcePath(Wide(WideSource()));
        DVDStreamEncoders::MPEGVidurerEncoder encoder(&job);
        // The cancel comes at 30 percent or later, when the encode is well under way, and must
        // surface as its own error code.
        EXPECT_QK_X(encoder.Encode(FileSpec(WideSource()), FileSpec(destination),
                                   [](std::uint64_t done, std::uint64_t) { return done >= 30 ? 1 : 0; }),
                    -19012);
    }
    {
        M2VVidurerTranscoder job(&preset);
        DVDStreamEncoders::MPEGVidurerEncoder encoder(&job);
        EXPECT_QK_X(encoder.Encode(FileSpec(folder_ / "missing.mkv"), FileSpec(destination), nullptr),
                    -19005);
    }
    {
        // MPEG-1 at 352x480 is a format that Validate refuses. Encode must throw the same code,
        // -1000, even though the source itself is good.
        M2VVidurerTranscoder job(&preset);
        job.SetFormat(true, false, 352, 480, 1, false);
        DVDStreamEncoders::MPEGVidurerEncoder encoder(&job);
        EXPECT_QK_X(encoder.Encode(FileSpec(WideSource()), FileSpec(destination), nullptr), -1000);
    }
    // -A lists hidden files too, so a partial or temporary file left in the folder under another
    // name would also fail this.
    EXPECT_EQ(RunShell("ls -A " + Quoted(folder_.Path())).out, "");
}

// The progressive_sequence flags of a stream's sequence extensions, in the order that they come.
std::vector<bool> ProgressiveSequences(const std::string& stream) {
    const Bytes bytes = ReadFile(stream);
    constexpr std::uint8_t kSequenceExtension = 1;
    std::vector<bool> flags;
    // The farthest byte read is i + 5. Adding to i, instead of taking 5 from the size, keeps a
    // file of fewer than six bytes from wrapping the unsigned bound round.
    for (std::size_t i = 0; i + 5 < bytes.size(); ++i) {
        // An extension starts with the bytes 00 00 01 B5, and the top four bits of the next byte
        // tell its kind. In a sequence extension eight bits of profile and level follow, four in
        // that byte and four in the next, so the flag is bit 3 of the sixth byte, mask 0x08.
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1 && bytes[i + 3] == 0xB5 &&
            bytes[i + 4] >> 4 == kSequenceExtension)
            flags.push_back((bytes[i + 5] & 0x08) != 0);
    }
    return flags;
}

TEST_F(VideoTranscodeJob, CodesPicturesShotWholeAsProgressiveFramesOfAnInterlacedSequence) {
    // The automatic preset codes a source that says it is progressive as progressive frames, each shown top
    // field first, in the interlaced sequence that a disc's video is; fields, and a source that does not say,
    // stay coded as fields.
    struct Case {
        // Also picks the coding below: a name that starts with "i" gets interlaced fields, one
        // that ends in ".avi" gets MPEG-4, which leaves the scan unsaid here, and the others get
        // progressive H.264. A new case must be named to suit.
        const char* name;
        const char* source;
        bool ntsc;
        bool automatic;
        const char*
            frames;  ///< interlaced_frame and top_field_first of the first three, as ffprobe has them.
    };
    const std::string progressive = "-c:v libx264 -pix_fmt yuv420p";
    const std::string fields =
        " -vf tinterlace=mode=interleave_top,setfield=tff -c:v libx264 -flags +ildct+ilme -pix_fmt yuv420p";
    for (const Case& c :
         {Case{"p29.mp4", "testsrc2=s=640x360:r=30000/1001:d=1", true, true, "0\n1\n0\n1\n0\n1\n"},
          Case{"p25.mkv", "testsrc2=s=320x240:r=25:d=1", false, true, "0\n1\n0\n1\n0\n1\n"},
          Case{"p25-preset.mkv", "testsrc2=s=320x240:r=25:d=1", false, false, "1\n1\n1\n1\n1\n1\n"},
          Case{"i25.mkv", "testsrc2=s=720x576:r=50:d=1", false, true, "1\n1\n1\n1\n1\n1\n"},
          Case{"unsaid.avi", "testsrc2=s=320x240:r=25:d=1", false, true, "1\n1\n1\n1\n1\n1\n"}}) {
        SCOPED_TRACE(c.name);
        const std::string_view name = c.name;
        const std::string coding = name.starts_with("i")    ? fields
                                   : name.ends_with(".avi") ? std::string(" -c:v mpeg4 -q:v 3")
                                                            : " " + progressive;
        const std::string source =
            CachedMedia(std::string("scan_") + c.name, std::string("-f lavfi -i ") + c.source + coding);
        const VidurerPreset preset(ShippedPreset(c.ntsc ? "NTSC Dolby Digital" : "PAL Dolby Digital"), c.ntsc,
                                   c.automatic);
        M2VVidurerTranscoder job(&preset);
        job.SetFormat(c.ntsc, true, 720, c.ntsc ? 480 : 576, 0, false);
        DVDStreamEncoders::MPEGVidurerEncoder encoder(&job);
        const std::string destination = folder_ / (std::string(c.name) + ".m2v");
        encoder.Encode(FileSpec(source), FileSpec(destination), nullptr);

        // The interval stops after three packets, so two values for each of three frames are
        // printed. "0\n1\n" is a progressive frame shown top field first, and "1\n1\n" an
        // interlaced one.
        EXPECT_EQ(Probe(destination, "frame=interlaced_frame,top_field_first -read_intervals %+#3"),
                  c.frames);
        const std::vector<bool> sequences = ProgressiveSequences(destination);
        // Without this, a stream in which no sequence extension was found would pass the count of
        // zero below.
        ASSERT_FALSE(sequences.empty());
        // Sequence headers can recur throughout a stream, so each one is checked and not just the
        // first.
        EXPECT_EQ(std::count(sequences.begin(), sequences.end(), true), 0)
            << "a disc's sequence is interlaced";
    }
}

// Two channels of 16 bits make a sample frame of 4 bytes. Process works in pairs of them, so its
// count and its answer are in units of 8 bytes, and bytes that do not fill a unit stay in the ring
// for the next call.
TEST(VidurerAudioEncoderFilter, WritesWholeSampleFramesUpToTheCount) {
    TempDir folder;
    const VidurerPreset preset(ShippedPreset("NTSC Video CD"), true, false);
    VidurerAudioEncoder::SimpleVEFAudioContext layout(2, 44100, 16);
    VidurerAudioEncoderFilter filter(u"/films/tone.wav", Wide(folder / "tone.mpa"), preset, layout);
    ring_rt_stream input(92160);
    // The input is connected before Prepare, and the ring is declared after the filter but must
    // serve it until Finish.
    filter.GetInput().SetConnection(&input);
    filter.Prepare();

    ASSERT_EQ(input.write(std::vector<std::uint8_t>(3, 0)).count, 3u);
    EXPECT_EQ(filter.Process(DidedPipes::OpenTickler(), 100), 0) << "less than a pair of frames";
    ASSERT_EQ(input.write(std::vector<std::uint8_t>(2998, 0)).count, 2998u);
    EXPECT_EQ(filter.Process(DidedPipes::OpenTickler(), 100), 100);
    // 100 units took 800 bytes, which shows that the count limits the work though 3001 bytes were
    // waiting.
    EXPECT_EQ(input.read_space(), 3001 - 800);
    // 3001 - 800 = 2201 bytes hold 275 units of 8 with 1 byte over. A count beyond what is waiting
    // is no error: the call does what it can and returns.
    EXPECT_EQ(filter.Process(DidedPipes::OpenTickler(), 100000), 275);
    EXPECT_EQ(input.read_space(), 1);
    ASSERT_EQ(input.write(std::vector<std::uint8_t>(20000, 0)).count, 20000u);
    // The byte left over joins the 20000 new ones: 20001 / 8 gives 2500 units, and again 1 byte
    // remains.
    EXPECT_EQ(filter.Process(DidedPipes::OpenTickler(), 100000), 2500) << "units of two sample frames";
    // The file is probed after Finish, once the filter has ended its output.
    filter.Finish();
    EXPECT_EQ(Probe(folder / "tone.mpa", "stream=codec_name,sample_rate"), "mp2\n44100\n");
}

}  // namespace
}  // namespace test
