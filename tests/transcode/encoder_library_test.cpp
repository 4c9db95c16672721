/*
 * Tests CPushEncoder together with the preset format, the preset prober and the host services
 * around it. The Encoder struct brings a push encoder to the point where a pass can begin, and
 * EncodePictures runs one pass: group requests first, then BeginWriting, a WriteSample for each
 * picture and EndWriting. Output asks the codec for the name of the file it writes, and the
 * fixtures measure that file's groups, rates and buffer use. The preset tests need no encoding and
 * compare texts and summarised numbers.
 */
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/project/root/project_fixture.h"
#include "model/project/settings/host_application_name.h"
#include "model/project/settings/preset_prober.h"
#include "model/project/settings/vidurer_preset_editor.h"
#include "storage/files/file_spec.h"
#include "support/files.h"
#include "support/media.h"
#include "support/shell.h"
#include "transcode/encoder_client/vidurer_host_services.h"
#include "transcode/encoder_client/vidurer_preset_prober.h"
#include "transcode/encoder_client/vidurer_preset_utils.h"
#include "transcode/encoder_fixtures.h"
#include "transcode/encoder_library/codec_info.h"
#include "transcode/encoder_library/identifiers.h"
#include "transcode/encoder_library/ports.h"
#include "transcode/encoder_library/preset.h"
#include "transcode/encoder_library/push_encoder.h"
#include "transcode/encoder_library/status.h"
#include "transcode/transcode_exceptions.h"

namespace {

using namespace Vidurer;
using test::IntraFrames;
using test::Probe;
using test::RawNoise;
using test::Replaced;
using test::ShippedPreset;

// An encoder over `preset`, writing beside `destination`, ready for its first pass.
struct Encoder {
    // The order matters to the tests that follow: services first, then the preset, then the output
    // kind and destination on top of it. The checks are EXPECTs because a constructor cannot hold
    // gtest's ASSERTs.
    Encoder(const std::string& preset, const std::string& destination) {
        EXPECT_EQ(push.Init(VidurerHostServices::ServiceManagerCallback), kOk);
        // The preset is read through a port over the string's bytes, so no preset file is needed.
        CStaticRamFilePort port(preset.data(), static_cast<std::uint32_t>(preset.size()), kReadAccess, 0);
        CReadStream stream(port, 1, 4096, 0, 1);
        EXPECT_EQ(push.LoadPreset(stream), kOk);
        // The property travels as an address and a size of 4 bytes, so the value needs a 32-bit
        // variable of its own.
        const std::uint32_t elementary = multiplexer_property::kElementaryStreams;
        EXPECT_EQ(
            push.SetProperty(component::kMultiplexer, multiplexer_property::kOutputKind, &elementary, 4, 0),
            kOk);
        // Widens the path byte by byte, which is right for ASCII paths; Output narrows the name
        // back in the same way.
        EXPECT_EQ(push.SetOutputDestination(std::u16string(destination.begin(), destination.end())), kOk);
    }

    std::string Output(std::uint32_t media_type) {
        IVCodecInfo* codec = nullptr;
        EXPECT_EQ(push.AcquireCodec(media_type, &codec), kOk);
        std::uint32_t length = 0;
        // Without a buffer the call only tells the length. The buffer then gets one character more
        // for a terminator, which the returned string leaves out.
        codec->GetOutputFileName(nullptr, length);
        std::u16string name(length + 1, u'\0');
        codec->GetOutputFileName(name.data(), length);
        // Gives back the reference that AcquireCodec handed out; the name has been copied by now.
        codec->Release();
        return std::string(name.begin(), name.begin() + length);
    }

    CPushEncoder push;
};

// Feeds `frames` pictures of a raw BGR file, top row first and from its start again when it ends, in pass
// `pass`, and returns the video file.
std::string EncodePictures(Encoder& encoder, const std::string& raw, int width, int height, int frames,
                           std::vector<std::uint32_t> gop_requests = {}, std::uint32_t pass = 1) {
    // Requests are placed by picture number and go in before the pass begins, so the encoder knows
    // of each before its picture arrives.
    for (std::uint32_t frame : gop_requests) {
        const ZentTimelineObject request{.kind = ZentTimelineObject::kGOPRequest};
        EXPECT_EQ(encoder.push.AddTimelineObject(request, ZentTimeCode::Frames(frame)), kOk);
    }
    const test::Bytes pictures = test::ReadFile(raw);
    const std::uint32_t size = width * height * 3;
    const std::size_t stored = pictures.size() / size;
    EXPECT_GT(stored, 0u);
    EXPECT_EQ(encoder.push.BeginWriting(pass), kOk);
    for (int i = 0; i < frames; ++i) {
        // One pointer is enough because BGR is packed in a single plane. The modulo starts the
        // file again when it ends: with 90 stored pictures, picture 95 uses the pixels of picture
        // 5.
        const void* data[] = {pictures.data() + std::size_t{size} * (i % stored)};
        const std::int32_t stride[] = {width * 3};
        EXPECT_EQ(encoder.push.WriteSample(kVideo, 0, data, &size, stride, ZentTimeCode::Frames(i), 0), kOk);
    }
    EXPECT_EQ(encoder.push.EndWriting(pass), kOk);
    // The name comes back even when the pass wrote no file, as the first of two passes does not.
    return encoder.Output(kVideo);
}

// The NTSC DVD preset with another mean rate, coded in two passes.
std::string TwoPassPreset(const std::string& mean_rate) {
    // Both replacements need their text in the shipped preset, or Replaced throws. "3" turns
    // "mean_rate = 6" into "mean_rate = 3".
    return Replaced(Replaced(ShippedPreset("NTSC Dolby Digital"), "passes = 1", "passes = 2"),
                    "mean_rate = 6", "mean_rate = " + mean_rate);
}

TEST(HostApplicationName, AnswersItsLengthThenItsName) {
    std::uint32_t length = 0;
    EXPECT_EQ(GetHostApplicationName(nullptr, &length), 0u);
    // The nine letters of the name, without a terminator.
    EXPECT_EQ(length, 9u);
    // Filled with x, so the comparison of all ten characters below proves that the terminator is
    // written too.
    char16_t name[10] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
    EXPECT_EQ(GetHostApplicationName(name, &length), 0u);
    EXPECT_EQ(std::u16string(name, 10), std::u16string(u"VorodoDVD\0", 10));
}

TEST(HostServices, FillOnlyTheServicesTheyAreAskedForByTheirWholeName) {
    HostServiceTable host;
    // This name begins with the right one, so a comparison by prefix would wrongly fill the table.
    VidurerHostServices::ServiceManagerCallback("Zent Host Service2", 0, &host);
    EXPECT_EQ(host.host_identifier, nullptr);
    VidurerHostServices::ServiceManagerCallback("Zent Host Service", 0, &host);
    ASSERT_NE(host.settings_key, nullptr);
    EXPECT_EQ(host.word0, nullptr);

    // A capacity of the key's length has no room for its terminator: only the length comes back.
    constexpr std::u16string_view kKey = VidurerHostServices::kSettingsKey;
    std::u16string buffer(kKey.size(), u'-');
    std::uint32_t root = 0, length = static_cast<std::uint32_t>(kKey.size());
    EXPECT_EQ(host.settings_key(&root, buffer.data(), &length), 0u);
    EXPECT_EQ(root, VidurerHostServices::kSettingsRoot);
    // This length includes the terminator, unlike that of GetHostApplicationName, so a caller can
    // allocate just what it is told.
    EXPECT_EQ(length, kKey.size() + 1);
    // The dashes are untouched: a buffer that is too small gets no partial key.
    EXPECT_EQ(buffer, std::u16string(kKey.size(), u'-'));

    std::uint32_t folder_length = 0;
    host.presets_folder(nullptr, &folder_length);
    std::u16string folder(folder_length + 1, u'\0');
    host.presets_folder(folder.data(), &folder_length);
    // Here the length leaves the terminator out; a counted one would stand after the slash and
    // fail this check.
    EXPECT_TRUE(folder.substr(0, folder_length).ends_with(u"Presets/"));
}

TEST(StringPort, WritesPastItsEndOverZeroBytes) {
    // The initial text does not survive opening for writing: the result below holds none of it.
    VidurerPresetUtils::StringPort port("ignored", kWriteAccess);
    EXPECT_EQ(port.Write(3, 2, "ab"), 0u);
    // Two bytes at offset 3 make a text of five, and the gap before them is zeros. The explicit
    // length keeps the string from ending at the first zero.
    EXPECT_EQ(port.GetText(), std::string("\0\0\0ab", 5));
    std::uint32_t read = 0;
    char byte = 0;
    // Offset 6 lies beyond the end of the five bytes, which is an error and not an empty read.
    EXPECT_THROW(port.Read(6, 1, &byte, read), std::out_of_range);
}

// What the prober is expected to tell of a preset. Its rates count in steps of 1,024: 224 kbit/s
// becomes 224 * 1,024 = 229,376, and 1.15 Mbit/s becomes 1.15 * 1,048,576 = 1,205,862 with the
// fraction dropped. The coded streams carry decimal rates instead, such as 8,000,000 where this
// table has 8,388,608.
struct ShippedSummary {
    const char* name;
    bool ntsc;
    std::uint32_t audio_format;
    std::uint32_t audio_rate;
    std::uint32_t video_min, video_mean, video_max;
};

constexpr ShippedSummary kShipped[] = {
    {"NTSC Dolby Digital", true, 1, 229'376, 2'097'152, 6'291'456, 8'388'608},
    {"NTSC MPEG", true, 2, 229'376, 2'097'152, 6'291'456, 8'388'608},
    {"NTSC PCM", true, 0, 1'536'000, 2'097'152, 6'291'456, 8'388'608},
    {"PAL Dolby Digital", false, 1, 229'376, 2'097'152, 6'291'456, 8'388'608},
    {"PAL MPEG", false, 2, 229'376, 2'097'152, 6'291'456, 8'388'608},
    {"PAL PCM", false, 0, 1'536'000, 2'097'152, 6'291'456, 8'388'608},
    {"NTSC Video CD", true, 2, 229'376, 1'205'862, 1'205'862, 1'205'862},
    {"PAL Video CD", false, 2, 229'376, 1'205'862, 1'205'862, 1'205'862},
    {"NTSC Super Video CD", true, 2, 229'376, 1'048'576, 2'097'152, 2'516'582},
    {"PAL Super Video CD", false, 2, 229'376, 1'048'576, 2'097'152, 2'516'582},
};

TEST(ShippedPresets, LoadUpgradeUnchangedAndAreSummarised) {
    // One prober serves every preset, so a value left over from the preset before would show as a
    // mismatch.
    VidurerPresetProber prober;
    for (const ShippedSummary& expected : kShipped) {
        SCOPED_TRACE(expected.name);
        const std::string text = ShippedPreset(expected.name);
        std::string upgraded = text;
        EXPECT_TRUE(VidurerPresetUtils::UpgradePreset(upgraded));
        // A text of the current version must come back byte for byte, not merely with equal
        // values.
        EXPECT_EQ(upgraded, text);

        prober.LoadPresetData(text);
        EXPECT_EQ(prober.is_ntsc, expected.ntsc);
        EXPECT_TRUE(prober.has_video);
        EXPECT_EQ(prober.aspect_ratio, 1u);
        EXPECT_EQ(prober.audio_format, expected.audio_format);
        EXPECT_EQ(prober.audio_min_bitrate, expected.audio_rate);
        EXPECT_EQ(prober.audio_mean_bitrate, expected.audio_rate);
        EXPECT_EQ(prober.video_min_bitrate, expected.video_min);
        EXPECT_EQ(prober.video_mean_bitrate, expected.video_mean);
        EXPECT_EQ(prober.video_max_bitrate, expected.video_max);
        EXPECT_FALSE(prober.IsIncompatible(FileSpec(test::ShippedPresetPath(expected.name))));
    }
}

TEST(PresetFormat, RefusesWhatNoDiscHoldsAndWhatItDoesNotKnow) {
    const std::string good = ShippedPreset("NTSC Dolby Digital");
    // Each pair spoils one thing in a good preset: a value out of range, a size or rate that does
    // not fit the disc, an unknown version, an unknown key or a key that is gone.
    const std::pair<std::string, std::string> kBroken[] = {
        {"gop = 15", "gop = 19"},
        {"max_rate = 8", "max_rate = 10"},
        {"size = 720x480", "size = 720x486"},
        {"frame_rate = 4", "frame_rate = 3"},
        {"audio_rate = 224", "audio_rate = 225"},
        {"version = 1.0", "version = 1.1"},
        {"passes = 1", "passes = 1\ncolour = blue"},
        {"vbv = 1835008\n", ""},
    };
    for (const auto& [from, to] : kBroken) {
        SCOPED_TRACE(to);
        std::string text = Replaced(good, from, to);
        EXPECT_FALSE(VidurerPresetUtils::UpgradePreset(text));
        // A refused text stays as it was, so the caller keeps the original and not a half-upgraded
        // one.
        EXPECT_EQ(text, Replaced(good, from, to));
    }
}

TEST(PresetFormat, UpgradesAnOlderVersionWithEveryValueKept) {
    const std::string current = ShippedPreset("PAL MPEG");
    // The extra first line is expected to vanish: the upgraded text equals the shipped one, so
    // comments are not carried over.
    std::string old = "# made long ago\n" + Replaced(current, "version = 1.0", "version = 0.5");
    EXPECT_TRUE(VidurerPresetUtils::UpgradePreset(old));
    EXPECT_EQ(old, current);
}

TEST(PresetProber, RefusesOtherFormatsAndTellsOldVersions) {
    VidurerPresetProber prober;
    const std::string good = ShippedPreset("NTSC Dolby Digital");
    try {
        prober.LoadPresetData(Replaced(good, "MPEG2-DVD", "MPEG1-VCD"));
        // Reached only when nothing was thrown. FAIL returns from the test instead of throwing, so
        // the handler below does not swallow it.
        FAIL();
    } catch (const TranscodeExceptions::EncoderSetupError& error) {
        EXPECT_STREQ(error.what(), "Format not supported");
    }
    test::TempDir folder;
    // Versions compare as decimal numbers: 0.29 is older than 0.3, though 29 is more than 3 when
    // the parts are compared one by one. 0.3 itself is still accepted.
    for (const auto& [version, incompatible] : {std::pair{"0.29", true}, std::pair{"0.3", false}}) {
        const std::string path = folder / (std::string(version) + ".preset");
        test::WriteFile(path, Replaced(good, "version = 1.0", std::string("version = ") + version));
        EXPECT_EQ(prober.IsIncompatible(FileSpec(path)), incompatible) << version;
    }
    Vidurer::Preset sound;
    sound.audio = PresetAudio::MpegAudio;
    sound.audio_settings = {.layer = 2, .bit_rate = 192, .sample_rate = 48'000};
    // A preset without video reports zero rates for it, while its audio rate is still filled in:
    // 192 * 1,024 = 196,608.
    prober.LoadPresetData(Vidurer::WritePreset(sound));
    EXPECT_FALSE(prober.has_video);
    EXPECT_EQ(prober.video_max_bitrate, 0u);
    EXPECT_EQ(prober.audio_max_bitrate, 192u * 1024);
    // Tries the edges of the range: layers 1 and 3 answer the MPEG format, while 0 and 4 just
    // outside fall back to 0. A codec that is not known gives 3, whatever its layer.
    for (const auto& [layer, format] : {std::pair{0u, 0u}, {1u, 2u}, {3u, 2u}, {4u, 0u}}) {
        EXPECT_EQ(VidurerPresetUtils::AudioFormatFromCodec(codec_id::kMpegAudio, layer), format) << layer;
    }
    EXPECT_EQ(VidurerPresetUtils::AudioFormatFromCodec(FourCC("none"), 2), 3u);

    // Nothing in this test sets the factory, so it has to be registered before the test starts.
    EXPECT_NE(PresetProber::factory, nullptr);
    EXPECT_EQ(PresetProber::factory()->Probe(good).audio_bitrates.mean, 229'376u);
}

using ProjectPresetTest = RootTest;

TEST_F(ProjectPresetTest, APresetOfTheProjectIsSummarisedByTheEncoder) {
    const VidurerPresetEditor preset = root_.GetVidurerPresets().Append();
    // Storing the text is all the test does before it reads the summary; no separate call asks for
    // a probe.
    preset.SetPresetData(ShippedPreset("PAL PCM"));
    const PresetInfoEditor info = preset.GetPresetInfo();
    EXPECT_FALSE(info.GetIsNTSC());
    EXPECT_EQ(info.GetAudioFormat(), eAudioSelector::PCM);
    EXPECT_EQ(info.GetAudioMeanBitrate(), 1'536'000u);
    EXPECT_EQ(info.GetVideoMaxBitrate(), 8'388'608u);
}

// Codes a clip from four presets and checks the result from outside, through ffprobe, and from
// inside, through the header bits and the stream's last bytes.
TEST(PushEncoder, CodesTheGroupsAndFrameOfItsPreset) {
    struct Case {
        const char* preset;
        int width, height;
        const char* rate;
        const char* probed;
        // The expected group starts, whose last one also sets the length of the clip: 45 gives 45
        // + 10 = 55 pictures, which ends before the next group would start at 60.
        std::vector<int> intra;
        const char* coded_rate;  ///< What ffprobe reads of the stream's rate.
        std::uint32_t vbv_bits;
        double max_rate;
        double fps;
        // Decides how LowestBufferLevel fills the buffer at the start; the Video CD case is the
        // one that sets it.
        bool constant_rate = false;
    };
    const Case kCases[] = {
        // clang-format off
        {"NTSC Dolby Digital", 720, 480, "30000/1001", "mpeg2video\n720\n480\n4:3\n30000/1001", {0, 15, 30, 45},
         "max_bitrate=8000000\nmin_bitrate=0\navg_bitrate=0\nbuffer_size=1835008", 1'835'008, 8e6, 30000 / 1001.0},
        {"PAL MPEG", 720, 576, "25", "mpeg2video\n720\n576\n4:3\n25/1", {0, 12, 24, 36, 48},
         "max_bitrate=8000000\nmin_bitrate=0\navg_bitrate=0\nbuffer_size=1835008", 1'835'008, 8e6, 25},
        {"NTSC Video CD", 352, 240, "30000/1001", "mpeg1video\n352\n240\n880:657\n30000/1001", {0, 18, 36, 54},
         "bit_rate=1150000", 327'680, 1.15e6, 30000 / 1001.0, true},
        {"PAL Super Video CD", 480, 576, "25", "mpeg2video\n480\n576\n4:3\n25/1", {0, 15, 30, 45},
         "max_bitrate=2400000\nmin_bitrate=0\navg_bitrate=0\nbuffer_size=1835008", 1'835'008, 2.4e6, 25},
        // clang-format on
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.preset);
        test::TempDir folder;
        Encoder encoder(ShippedPreset(c.preset), folder / "clip.m2v");
        const std::string video = EncodePictures(encoder, RawNoise(c.width, c.height, c.rate), c.width,
                                                 c.height, static_cast<int>(c.intra.back()) + 10);
        // MPEG-1 gives the pel aspect of 525-line video, which makes 880:657 of 352 x 240.
        EXPECT_EQ(Probe(video, "stream=codec_name,width,height,display_aspect_ratio,r_frame_rate"),
                  std::string(c.probed) + "\n");
        EXPECT_EQ(IntraFrames(video), c.intra);
        const std::string streams = test::OutputOf("ffprobe -v error -show_streams " + test::Quoted(video));
        EXPECT_NE(streams.find(c.coded_rate), std::string::npos) << streams;
        const test::Bytes bytes = test::ReadFile(video);
        // vbv_buffer_size follows the 18-bit bit_rate and a marker bit, in units of 16 Kibit.
        ASSERT_GE(bytes.size(), 12u);
        // The ten bits are split, five at the end of byte 10 and five at the start of byte 11.
        // 1,835,008 bits give 112 and the Video CD's 327,680 give 20.
        EXPECT_EQ((bytes[10] & 0x1F) << 5 | bytes[11] >> 3, c.vbv_bits / 16'384);
        // A level below zero would mean that a decoder fed at the maximum rate runs dry.
        EXPECT_GE(test::LowestBufferLevel(video, c.max_rate, c.vbv_bits, c.fps, c.constant_rate), 0);
        ASSERT_GE(bytes.size(), 4u);
        // The sequence end code closes the stream, so a pass that was not finished properly would
        // fail here.
        EXPECT_EQ(test::Bytes(bytes.end() - 4, bytes.end()), (test::Bytes{0, 0, 1, 0xB7}));
    }
}

// Flat grey needs almost no bits, so the rate measured here comes from stuffing up to the preset's
// minimum of 2 Mbit/s. The tolerance is 2 % of that.
TEST(PushEncoder, KeepsTheMinimumRateOfPicturesThatNeedLess) {
    test::TempDir folder;
    Encoder encoder(ShippedPreset("NTSC Dolby Digital"), folder / "grey.m2v");
    const std::string video = EncodePictures(encoder, test::RawGrey(720, 480, "30000/1001"), 720, 480, 90);
    constexpr double kFps = 30000 / 1001.0;
    EXPECT_NEAR(test::CodedRate(video, kFps), 2'000'000, 40'000);
    EXPECT_GE(test::LowestBufferLevel(video, 8e6, 1'835'008, kFps), 0);
    // Decoders skip the stuffing: every picture comes back.
    EXPECT_EQ(test::OutputOf("ffmpeg -v error -i " + test::Quoted(video) + " -f null - 2>&1"), "");
    EXPECT_EQ(IntraFrames(video), (std::vector<int>{0, 15, 30, 45, 60, 75}));
}

TEST(PushEncoder, StartsAGroupWhereItIsAskedAndCountsOnFromThere) {
    test::TempDir folder;
    Encoder encoder(ShippedPreset("NTSC Dolby Digital"), folder / "clip.m2v");
    // 3 is the MPEG-2 aspect code for 16:9. It is set before the pass begins and overrides the
    // preset's 4:3.
    const std::uint32_t wide = 3;
    EXPECT_EQ(encoder.push.SetProperty(component::kVideo, video_property::kAspectCode, &wide, 4, 0), kOk);
    const std::string video = EncodePictures(encoder, RawNoise(720, 480, "30000/1001"), 720, 480, 50, {21});
    // The request cuts the group from 15 short at six pictures, and the next start is 21 + 15 = 36
    // instead of 30. The one after, 51, lies past the 50 pictures.
    EXPECT_EQ(IntraFrames(video), (std::vector<int>{0, 15, 21, 36}));
    EXPECT_EQ(Probe(video, "stream=display_aspect_ratio"), "16:9\n");
}

TEST(PushEncoder, CodesAudioInFramesOfItsRate) {
    struct Case {
        const char* preset;
        // A frame's bytes follow from samples, rate and bit rate: 1,536 * 224,000 / 48,000 / 8 =
        // 896 for AC-3 and 1,152 * 224,000 / 48,000 / 8 = 672 for MPEG audio. At 44,100 the result
        // is 731.4, so frames of 731 and 732 bytes have to alternate to keep the rate.
        std::vector<std::size_t> frame_sizes;
    };
    const Case kCases[] = {{"NTSC Dolby Digital", {896}}, {"PAL MPEG", {672}}, {"PAL Video CD", {731, 732}}};
    const std::string tone = test::CachedMedia(
        "tone_44100.s16", "-f lavfi -i sine=f=1000:r=44100:d=1 -ac 2 -f s16le -acodec pcm_s16le");
    const test::Bytes samples = test::ReadFile(tone);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.preset);
        test::TempDir folder;
        Encoder encoder(ShippedPreset(c.preset), folder / "tone.ac3");
        std::unique_ptr<CInputProps> props;
        ASSERT_EQ(encoder.push.GetInputProps(kAudio, 0, props), kOk);
        // Tells the encoder the rate of the samples it is given, whatever rate the preset codes
        // at; it has to be known before the pass begins.
        EXPECT_EQ(props->SetAudioFrequency(44'100), kOk);
        EXPECT_EQ(encoder.push.BeginWriting(1), kOk);
        // The interleaved samples are passed as two channels: the second starts 2 bytes in, and
        // both step 4 bytes from sample to sample.
        const void* data[] = {samples.data(), samples.data() + 2};
        const auto size = static_cast<std::uint32_t>(samples.size());
        const std::int32_t strides[] = {4, 4};
        EXPECT_EQ(encoder.push.WriteSample(kAudio, 0, data, &size, strides, ZentTimeCode::Frames(0), 0), kOk);
        EXPECT_EQ(encoder.push.EndWriting(1), kOk);
        const std::string sizes = Probe(encoder.Output(kAudio), "packet=size");
        // The set removes repeats and sorts, so the expected sizes are listed in rising order.
        std::set<std::size_t> seen;
        // Moves to the start of the next line each time; the loop ends because ffprobe's output
        // closes with a line break.
        for (std::size_t at = 0; at < sizes.size(); at = sizes.find('\n', at) + 1)
            seen.insert(std::stoul(sizes.substr(at)));
        EXPECT_EQ(std::vector<std::size_t>(seen.begin(), seen.end()), c.frame_sizes);
    }
}

TEST(PushEncoder, CodesTwoPassesOfAVariableRateOnlyWhenAsked) {
    struct Case {
        std::string preset;
        std::uint32_t passes;
        // Overrides a preset that asks for two passes, which is the third case.
        bool one_pass_forced;
    };
    for (const Case& c :
         {Case{ShippedPreset("NTSC Dolby Digital"), 1, false}, Case{TwoPassPreset("3"), 2, false},
          Case{TwoPassPreset("3"), 1, true}, Case{ShippedPreset("PAL Video CD"), 1, false}}) {
        test::TempDir folder;
        Encoder encoder(c.preset, folder / "clip.m2v");
        if (c.one_pass_forced) {
            const std::uint32_t one = 1;
            EXPECT_EQ(encoder.push.SetProperty(component::kVideo, video_property::kOnePass, &one, 4, 0), kOk);
        }
        std::uint32_t passes = 0;
        EXPECT_EQ(encoder.push.GetNumPassesVideo(passes), kOk);
        EXPECT_EQ(passes, c.passes);
    }
}

TEST(PushEncoder, SharesTheMeanRateOutInTheSecondPassByTheNotesOfTheFirst) {
    test::TempDir folder;
    // The mean of 3 Mbit/s lies well below the preset's maximum of 8, which leaves the second pass
    // room to share bits out.
    Encoder encoder(TwoPassPreset("3"), folder / "clip.m2v");
    const std::string raw = RawNoise(720, 480, "30000/1001");
    // Ten seconds, for a mean that a buffer's worth of bits at the start moves by little.
    const std::string video = EncodePictures(encoder, raw, 720, 480, 300, {40});
    // The first pass only takes notes.
    EXPECT_FALSE(FileSpec(video).Exists());
    // Same pictures in the same order, but no group request: the start at 40 found below must come
    // from what the first pass noted.
    EncodePictures(encoder, raw, 720, 480, 300, {}, 2);

    constexpr double kFps = 30000 / 1001.0;
    EXPECT_NEAR(test::CodedRate(video, kFps), 3'000'000, 100'000);
    EXPECT_GE(test::LowestBufferLevel(video, 8e6, 1'835'008, kFps), 0);
    const std::vector<int> intra = IntraFrames(video);
    // The requested start at 40 falls between 30 and 45, and the count goes on from it to 55.
    EXPECT_EQ(std::vector<int>(intra.begin(), intra.begin() + 5), (std::vector<int>{0, 15, 30, 40, 55}));
    // Passes are numbered 1 and 2; a third is an invalid argument and not a matter of state.
    EXPECT_EQ(encoder.push.BeginWriting(3), kBadArgument);
}

TEST(PushEncoder, CodesInOnePassAMeanThatThePicturesCannotKeep) {
    test::TempDir folder;
    Encoder encoder(TwoPassPreset("2"), folder / "clip.m2v");
    // Strong noise that changes with every picture, so that even coarse coding needs more than the
    // mean of 2 Mbit/s.
    const std::string raw =
        test::CachedMedia("static_720x480.bgr",
                          "-f lavfi -i testsrc2=s=720x480:r=30000/1001:d=1,noise=alls=100:allf=t+u "
                          "-f rawvideo -pix_fmt bgr24");
    EncodePictures(encoder, raw, 720, 480, 30);
    const std::string video = EncodePictures(encoder, raw, 720, 480, 30, {}, 2);
    // As near the mean as the coarsest quantiser comes, and whole.
    EXPECT_GT(test::CodedRate(video, 30000 / 1001.0), 3'000'000);
    EXPECT_EQ(test::OutputOf("ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of "
                             "default=nw=1:nk=1 " +
                             test::Quoted(video)),
              "30\n");
}

TEST(PushEncoder, RefusesASecondPassWithoutTheNotesOfAFirst) {
    test::TempDir folder;
    Encoder encoder(TwoPassPreset("3"), folder / "clip.m2v");
    // A first pass that saw no picture leaves no notes.
    EXPECT_EQ(encoder.push.BeginWriting(1), kOk);
    EXPECT_EQ(encoder.push.EndWriting(1), kOk);
    // Beginning the second pass still succeeds; the lack of notes is reported when the first
    // picture arrives.
    EXPECT_EQ(encoder.push.BeginWriting(2), kOk);
    const test::Bytes pictures = test::ReadFile(RawNoise(720, 480, "30000/1001"));
    const void* data[] = {pictures.data()};
    const std::uint32_t size = 720 * 480 * 3;
    const std::int32_t stride[] = {720 * 3};
    EXPECT_EQ(encoder.push.WriteSample(kVideo, 0, data, &size, stride, ZentTimeCode::Frames(0), 0),
              kWrongState);
    // The refused picture does not spoil the pass itself, which ends normally and leaves no file.
    EXPECT_EQ(encoder.push.EndWriting(2), kOk);
    EXPECT_FALSE(FileSpec(encoder.Output(kVideo)).Exists());
}

TEST(PushEncoder, LeavesNoOutputOfAnUnfinishedPass) {
    test::TempDir folder;
    std::string output;
    {
        Encoder encoder(ShippedPreset("PAL MPEG"), folder / "clip.m2v");
        // The name is asked for now because the encoder no longer exists when the file is looked
        // for.
        output = encoder.Output(kVideo);
        const test::Bytes pictures = test::ReadFile(RawNoise(720, 576, "25"));
        EXPECT_EQ(encoder.push.BeginWriting(1), kOk);
        const void* data[] = {pictures.data()};
        const std::uint32_t size = 720 * 576 * 3;
        const std::int32_t stride[] = {720 * 3};
        EXPECT_EQ(encoder.push.WriteSample(kVideo, 0, data, &size, stride, ZentTimeCode::Frames(0), 0), kOk);
        // The first pass is still open, so another cannot begin. The block then ends without
        // EndWriting, and the encoder's destruction must leave nothing under the output name.
        EXPECT_EQ(encoder.push.BeginWriting(2), kWrongState);
    }
    EXPECT_FALSE(FileSpec(output).Exists());
}

}  // namespace
