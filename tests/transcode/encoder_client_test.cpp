/*
 * Takes the video and audio encoder wrappers from a preset's text and raw media to a finished
 * file, then judges that file by ffprobe, by decoding it with ffmpeg or by its header bytes. Whole
 * clips go through EncodeAll, which brackets the pictures of each pass with Prepare and Finish;
 * audio goes through EncodeTone, which fills the encoder's own buffer and closes with
 * FlushAndFinish. Where a file is probed, the encoder lives in an inner block or helper, so its
 * destructor has run by then. Refusals are told apart by the exception's text, which ExceptionText
 * returns.
 */
#include <array>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/util/unicode.h"
#include "storage/files/file_spec.h"
#include "support/errors.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/media.h"
#include "support/shell.h"
#include "transcode/encoder_client/vidurer_audio_encoder.h"
#include "transcode/encoder_client/vidurer_preset.h"
#include "transcode/encoder_client/vidurer_video_encoder.h"
#include "transcode/encoder_fixtures.h"
#include "transcode/encoder_library/preset.h"
#include "transcode/transcode_exceptions.h"

namespace {

using test::IntraFrames;
using test::Probe;
using test::RawNoise;
using test::ShippedPreset;

std::u16string Wide(const std::string& text) { return unicode::ConvertByteToWide(text); }

// The pictures of a raw BGR file, top row first, through the video encoder's passes.
void EncodeAll(VidurerVideoEncoder& encoder, const std::string& raw, int frames) {
    const test::Bytes pictures = test::ReadFile(raw);
    const std::uint32_t size = encoder.GetWidth() * encoder.GetHeight() * 3;
    // Whole pictures in the file; the division drops a tail shorter than one. A 720 x 480 picture
    // takes 720 * 480 * 3 = 1,036,800 bytes.
    const std::size_t available = pictures.size() / size;
    // Guards the modulo below against zero. The assertion leaves only this helper, so the calling
    // test still runs on to its own checks.
    ASSERT_GT(available, 0u);
    // A two-pass encoder has to see the same pictures again, so each pass starts from picture 0.
    for (std::uint32_t pass = 0; pass < encoder.GetPassCount(); ++pass) {
        encoder.Prepare();
        for (int i = 0; i < frames; ++i) {
            // Picture numbers run on while the pixels wrap round: the raw clips last three
            // seconds, about 90 pictures at 29.97, so picture 100 takes its pixels from near the
            // start. The offset is computed in size_t, because 32 bits would overflow after some
            // 4,100 pictures of 720 x 480.
            encoder.WritePicture(pictures.data() + std::size_t{size} * (i % available), size,
                                 static_cast<std::int32_t>(encoder.GetWidth() * 3), i);
        }
        encoder.Finish();
    }
}

VidurerVideoEncoder::SimpleVEFVideoContext Pictures(std::uint16_t width, std::uint16_t height, float rate,
                                                    std::uint32_t frames) {
    // Chapters and size snapping stay at the context's own defaults; a test that needs them sets
    // them on the result.
    VidurerVideoEncoder::SimpleVEFVideoContext context;
    context.width = width;
    context.height = height;
    context.frame_rate = rate;
    context.frame_count = frames;
    return context;
}

// Turns a refusal into text that can be compared. The closing string makes a missing exception
// show up as a readable mismatch; a thrown object that is no std::exception passes through.
std::string ExceptionText(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "nothing thrown";
}

TEST(VidurerVideoEncoder, StartsGroupsAtChaptersAndCommitsTheDestination) {
    test::TempDir folder;
    const std::string destination = folder / "clip.m2v";
    VidurerPreset preset(ShippedPreset("NTSC Dolby Digital"), true, false);
    preset.aspect_ratio = eAspectRatioType::Wide;
    const std::vector<VidurerVideoEncoder::Chapter> chapters = {{0.0, u"start"}, {4.2, u"second"}};
    VidurerVideoEncoder::SimpleVEFVideoContext context = Pictures(720, 480, 29.97f, 150);
    // The context holds a pointer, so the vector is declared outside the encoder's block and
    // outlives it.
    context.chapters = &chapters;
    {
        VidurerVideoEncoder encoder(u"/films/clip.mkv", Wide(destination), preset, context);
        EncodeAll(encoder, RawNoise(720, 480, "30000/1001"), 150);
        EXPECT_EQ(encoder.GetPicturesWritten(), 150u);
    }
    // The chapter at 4.2 s falls at 4.2 * 29.97 = 125.9, so picture 126 opens a group. That cuts
    // the group from 120 short at six pictures, and the count of 15 restarts there: 126 + 15 =
    // 141. The chapter at 0 coincides with the first group and adds nothing.
    EXPECT_EQ(IntraFrames(destination), (std::vector<int>{0, 15, 30, 45, 60, 75, 90, 105, 120, 126, 141}));
    EXPECT_EQ(Probe(destination, "stream=display_aspect_ratio"), "16:9\n");
    // The finished name stands alone in the folder: no working file is left beside it.
    EXPECT_EQ(test::RunShell("ls " + test::Quoted(folder.Path())).out, "clip.m2v\n");
}

TEST(VidurerVideoEncoder, ClampsRequestedRatesIntoThePreset) {
    struct Case {
        const char* preset;
        // An empty value makes no request for that rate. The maximum also picks the picture size
        // below: a case with one is coded at 720 x 480, a case without at 352 x 240.
        std::optional<std::uint32_t> max, average;
        const char* coded;  ///< What ffprobe finds of the rates.
    };
    const Case kCases[] = {
        // The average is held to 90 % of the maximum; the minimum stays the preset's 2.0.
        {"NTSC MPEG", 9'000'000, 8'800'000, "max_bitrate=9000000"},
        // A Video CD's constant rate stays constant, at the rate asked for: its disc takes no more, and the
        // minimum of 1.5 Mbit/s of a DVD's variable rates would lift it above the disc's limit.
        {"NTSC Video CD", std::nullopt, 1'000'000, "bit_rate=1000000"},
        {"NTSC Video CD", std::nullopt, 2'000'000, "bit_rate=1150000"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.preset);
        test::TempDir folder;
        const std::string destination = folder / "clip.m2v";
        VidurerPreset preset(ShippedPreset(c.preset), true, false);
        preset.max_video_bitrate = c.max;
        preset.average_video_bitrate = c.average;
        const auto width = static_cast<std::uint16_t>(c.max ? 720 : 352);
        const auto height = static_cast<std::uint16_t>(c.max ? 480 : 240);
        VidurerVideoEncoder::SimpleVEFVideoContext context = Pictures(width, height, 29.97f, 20);
        {
            VidurerVideoEncoder encoder(u"", Wide(destination), preset, context);
            EncodeAll(encoder, RawNoise(width, height, "30000/1001"), 20);
        }
        // The whole listing is searched, since the rate appears under a different name for each
        // kind of stream. The last case asks for 2,000,000 and is held to 1,150,000.
        const std::string streams =
            test::OutputOf("ffprobe -v error -show_streams " + test::Quoted(destination));
        EXPECT_NE(streams.find(c.coded), std::string::npos) << streams;
    }
}

TEST(VidurerVideoEncoder, CodesATwoPassPresetInTwoPasses) {
    test::TempDir folder;
    const std::string destination = folder / "clip.m2v";
    // The shipped preset asks for one pass; this edit of its text is what makes GetPassCount
    // answer 2.
    const VidurerPreset preset(test::Replaced(ShippedPreset("PAL MPEG"), "passes = 1", "passes = 2"), false,
                               false);
    VidurerVideoEncoder::SimpleVEFVideoContext context = Pictures(720, 576, 25.0f, 30);
    {
        VidurerVideoEncoder encoder(u"", Wide(destination), preset, context);
        EXPECT_EQ(encoder.GetPassCount(), 2u);
        EncodeAll(encoder, RawNoise(720, 576, "25"), 30);
    }
    // EncodeAll fed the 30 pictures twice, so a count of 60 would mean that both passes had
    // reached the file. The -count_frames option rides along in the entries argument, which Probe
    // puts into the command unquoted.
    EXPECT_EQ(Probe(destination, "stream=nb_read_frames -count_frames"), "30\n");
}

TEST(VidurerVideoEncoder, CountsGroupTimecodesFromTheGivenOnes) {
    struct Case {
        const char* preset;
        bool ntsc;
        // The second member is true for the drop-frame case, whose text has a semicolon before the
        // picture number. Drop-frame counting skips numbers 00 and 01 at the start of a minute
        // except in every tenth, so 00:10:00;00 is a label that exists.
        VidurerPreset::Timecode timecode;
        const char* first_group;
    };
    const Case kCases[] = {
        {"PAL MPEG", false, {0, false, "10:00:00:00"}, "10:00:00:00\n"},
        {"NTSC MPEG", true, {0, false, "01:00:00:00"}, "01:00:00:00\n"},
        {"NTSC MPEG", true, {0, true, "00:10:00;00"}, "00:10:00;00\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.timecode.text);
        test::TempDir folder;
        const std::string destination = folder / "clip.m2v";
        VidurerPreset preset(ShippedPreset(c.preset), c.ntsc, false);
        preset.timecodes = {c.timecode};
        const int height = c.ntsc ? 480 : 576;
        VidurerVideoEncoder::SimpleVEFVideoContext context =
            Pictures(720, static_cast<std::uint16_t>(height), c.ntsc ? 29.97f : 25.0f, 5);
        {
            VidurerVideoEncoder encoder(u"", Wide(destination), preset, context);
            EncodeAll(encoder, RawNoise(720, height, c.ntsc ? "30000/1001" : "25"), 5);
        }
        // Compares the first line alone, the timecode that opens the stream; the line break in the
        // expected text keeps a longer value from matching.
        EXPECT_TRUE(Probe(destination, "frame_tags=timecode").starts_with(c.first_group))
            << Probe(destination, "frame_tags=timecode");
    }
}

TEST(VidurerVideoEncoder, CodesFilmForPulldownToNTSC) {
    test::TempDir folder;
    const std::string destination = folder / "film.m2v";
    VidurerPreset preset(ShippedPreset("NTSC Dolby Digital"), true, false);
    preset.film = true;
    // The raw clip below was made at 30000/1001, which does not matter: the encoder is handed bare
    // pictures and learns their rate from this context.
    VidurerVideoEncoder::SimpleVEFVideoContext context = Pictures(720, 480, 23.976f, 48);
    {
        VidurerVideoEncoder encoder(u"", Wide(destination), preset, context);
        EncodeAll(encoder, RawNoise(720, 480, "30000/1001"), 48);
    }
    std::istringstream repeats(Probe(destination, "frame=repeat_pict"));
    int pictures = 0, repeated = 0;
    // Reads to the end of ffprobe's list. repeat_pict is 1 for a picture held one field longer, so
    // the sum counts the held ones.
    for (int repeat = 0; repeats >> repeat; ++pictures) repeated += repeat;
    EXPECT_EQ(pictures, 48);
    // Four film pictures fill five NTSC frames, so every second picture lasts three fields: 48 * 2
    // + 24 = 120 fields are 60 frames, 2.002 s at 29.97, as long as 48 pictures at 23.976.
    EXPECT_EQ(repeated, 24);
    const test::Bytes bytes = test::ReadFile(destination);
    // The sequence header's frame_rate_code is 4, 29.97. The sequence extension follows its 12 bytes, and
    // its progressive_sequence is 0.
    ASSERT_GT(bytes.size(), 20u);
    // Byte 7 comes after the 4-byte start code and 24 bits of width and height. Its upper half is
    // the aspect code, its lower half the rate code.
    EXPECT_EQ(bytes[7] & 0x0F, 4);
    EXPECT_EQ(bytes[16] & 0x08, 0);
}

TEST(VidurerVideoEncoder, RefusesWhatThePresetCannotCode) {
    test::TempDir folder;
    // Has an audio half alone, and is written out as text because VidurerPreset is built from
    // text.
    Vidurer::Preset audio_only;
    audio_only.audio = Vidurer::PresetAudio::DolbyDigital;
    audio_only.audio_settings = {.layer = 0, .bit_rate = 224, .sample_rate = 48'000};
    const VidurerPreset sound(Vidurer::WritePreset(audio_only), true, false);
    const VidurerPreset ntsc(ShippedPreset("NTSC Dolby Digital"), true, false);
    const std::u16string destination = Wide(folder / "clip.m2v");

    VidurerVideoEncoder::SimpleVEFVideoContext context = Pictures(720, 480, 29.97f, 10);
    EXPECT_EQ(ExceptionText([&] { VidurerVideoEncoder(u"", destination, sound, context); }),
              "Attempting to transcode video with an audio-only preset/codec combination");
    // 486 lines are refused as they stand and become 480 once snapping is allowed.
    context.height = 486;
    EXPECT_EQ(ExceptionText([&] { VidurerVideoEncoder(u"", destination, ntsc, context); }),
              "Video frame size not supported by encoder");
    context.snap_frame_size = true;
    // Kept alive for the end of the test, where it codes its one pass.
    VidurerVideoEncoder snapped(u"", destination, ntsc, context);
    EXPECT_EQ(snapped.GetHeight(), 480u);
    // Snapping is still on, so this shows that it does not excuse a wrong rate.
    context.frame_rate = 30.5f;
    EXPECT_EQ(ExceptionText([&] { VidurerVideoEncoder(u"", destination, ntsc, context); }),
              "Video frame rate not supported by encoder");

    const test::Bytes picture = test::ReadFile(RawNoise(720, 480, "30000/1001"));
    snapped.Prepare();
    snapped.WritePicture(picture.data(), 720 * 480 * 3, 720 * 3, 0);
    snapped.Finish();
    // The preset has one pass and Finish has closed it, so a further Prepare must fail.
    EXPECT_QK_X(snapped.Prepare(), -101);
}

TEST(VidurerVideoEncoder, CommitsNothingWhenTheLastWriteFails) {
    test::TempDir folder;
    const std::string destination = folder / "clip.m2v";
    const VidurerPreset preset(ShippedPreset("NTSC Dolby Digital"), true, false);
    VidurerVideoEncoder::SimpleVEFVideoContext context = Pictures(720, 480, 29.97f, 3);
    const test::Bytes pictures = test::ReadFile(RawNoise(720, 480, "30000/1001"));
    VidurerVideoEncoder encoder(u"", Wide(destination), preset, context);
    encoder.Prepare();
    // The pictures go in before the file size is limited, so the failure falls in Finish and not
    // in WritePicture.
    for (std::uint32_t i = 0; i < 3; ++i) encoder.WritePicture(pictures.data(), 720 * 480 * 3, 720 * 3, i);
    {
        test::FileSizeLimit full(1000);
        EXPECT_EQ(ExceptionText([&] { encoder.Finish(); }), "Error writing video samples");
    }
    // The encoder is still alive here, so the folder is empty by the time Finish has thrown and
    // does not wait for the destructor.
    EXPECT_EQ(test::RunShell("ls " + test::Quoted(folder.Path())).out, "");
}

// Encodes a second of the tone through a preset's audio.
std::string EncodeTone(const std::string& preset_name, const std::string& destination,
                       const std::string& raw = test::RawTone()) {
    const VidurerPreset preset(ShippedPreset(preset_name), true, false);
    VidurerAudioEncoder::SimpleVEFAudioContext context(2, 44'100, 16);
    VidurerAudioEncoder encoder(u"tone.wav", Wide(destination), preset, context);
    EXPECT_EQ(encoder.GetInputUnit(), 8u);
    // A block is a whole number of input units, 24,576 = 3,072 * 8, so a full block never splits
    // one.
    EXPECT_EQ(encoder.GetBlockSize(), 24'576u);
    const test::Bytes samples = test::ReadFile(raw);
    encoder.Prepare();
    for (std::size_t at = 0; at < samples.size();) {
        // The second of tone is 44,100 * 4 = 176,400 bytes: seven full blocks and a last part of
        // 4,368.
        const std::size_t part = std::min<std::size_t>(encoder.GetBlockSize(), samples.size() - at);
        std::copy_n(samples.begin() + at, part, encoder.GetBuffer().begin());
        at += part;
        // An earlier block must be written before the buffer is filled again. The last part is
        // only announced by its size, and FlushAndFinish has to code what then lies in the buffer.
        if (at < samples.size()) {
            EXPECT_EQ(encoder.WriteBlock(static_cast<std::uint32_t>(part)), 0u);
        } else {
            encoder.SetBufferedBytes(static_cast<std::uint32_t>(part));
        }
    }
    encoder.FlushAndFinish();
    return Probe(destination, "stream=codec_name,sample_rate,channels:format=duration,bit_rate");
}

TEST(VidurerAudioEncoder, EncodesThePresetsAudioAtItsRate) {
    test::TempDir folder;
    // An AC-3 frame holds 1,536 samples, 32 ms at 48 kHz, so a second of input fills up to 32
    // frames, 1.024 s.
    EXPECT_EQ(EncodeTone("NTSC Dolby Digital", folder / "tone.ac3"), "ac3\n48000\n2\n1.024000\n224000\n");
    // A second of this PCM is 192,000 bytes. ffprobe's overall rate counts the 44 bytes of WAV
    // header too: 192,044 * 8 = 1,536,352.
    EXPECT_EQ(EncodeTone("PAL PCM", folder / "tone.wav"), "pcm_s16le\n48000\n2\n1.000000\n1536352\n");
    EXPECT_EQ(EncodeTone("NTSC Video CD", folder / "tone.mpa"), "mp2\n44100\n2\n1.018750\n224000\n");
    EXPECT_EQ(test::RunShell("ls " + test::Quoted(folder.Path())).out, "tone.ac3\ntone.mpa\ntone.wav\n");
}

// Zero crossings a second and the level in dB of full scale, of each channel of 16-bit stereo, over the
// middle half of its first second: away from the coder's delay and the silence that pads its last frame.
struct ChannelShape {
    double crossings = 0;
    double level = 0;
};

std::array<ChannelShape, 2> ShapeOf(const test::Bytes& pcm, double rate) {
    std::array<ChannelShape, 2> shapes;
    // Skips a quarter of a second and measures half of one: at 44,100 that is 22,050 samples from
    // sample 11,025 on.
    const auto first = static_cast<std::size_t>(rate / 4), frames = static_cast<std::size_t>(rate / 2);
    // Data too short for the window gives zeros instead of a read past its end.
    if (pcm.size() < 4 * (first + frames)) return shapes;
    for (int channel = 0; channel < 2; ++channel) {
        double energy = 0;
        int crossings = 0;
        std::int16_t previous = 0;
        for (std::size_t i = first; i < first + frames; ++i) {
            // Samples are little-endian and interleaved, 4 bytes for a pair, with the second
            // channel 2 bytes in.
            const auto sample =
                static_cast<std::int16_t>(pcm[4 * i + 2 * channel] | pcm[4 * i + 2 * channel + 1] << 8);
            energy += double(sample) * sample;
            // The first sample of the window has no predecessor, so the initial 0 must not count
            // as one. A sample of zero ranks as positive.
            if (i > first && (previous < 0) != (sample < 0)) ++crossings;
            previous = sample;
        }
        // Crossings are scaled from the window to a second. The level is the mean square over full
        // scale squared, so a steady half-scale signal gives 10 * log10(0.25), about -6 dB.
        shapes[channel] = {crossings * rate / frames, 10 * std::log10(energy / frames / (32768.0 * 32768.0))};
    }
    return shapes;
}

TEST(VidurerAudioEncoder, KeepsEachChannelsToneAndLevel) {
    test::TempDir folder;
    // The channels carry different tones, so swapped or mixed channels show in the crossings.
    const std::string raw =
        test::CachedMedia("tones_44100.s16",
                          "-f lavfi -i sine=f=1000:r=44100:d=1 -f lavfi -i sine=f=2000:r=44100:d=1 "
                          "-filter_complex amerge=inputs=2 -f s16le -acodec pcm_s16le");
    EncodeTone("NTSC Dolby Digital", folder / "tones.ac3", raw);
    const std::array<ChannelShape, 2> source = ShapeOf(test::ReadFile(raw), 44'100);
    const std::array<ChannelShape, 2> coded =
        ShapeOf(test::FfmpegOutput(folder / "tones.ac3", "-f s16le -acodec pcm_s16le -ac 2"), 48'000);
    for (int channel = 0; channel < 2; ++channel) {
        EXPECT_NEAR(coded[channel].crossings, source[channel].crossings, 0.02 * source[channel].crossings);
        EXPECT_NEAR(coded[channel].level, source[channel].level, 1.0);
    }
    // Two crossings a cycle make 2,000 for 1 kHz. The comparisons with the source would also pass
    // on two sets of zeros, which ShapeOf gives for short data; these fixed numbers would not.
    EXPECT_NEAR(coded[0].crossings, 2'000, 40);
    EXPECT_NEAR(coded[1].crossings, 4'000, 80);
}

TEST(VidurerAudioEncoder, TellsTheFormatAndRefusesVideoOnlyPresets) {
    test::TempDir folder;
    VidurerAudioEncoder::SimpleVEFAudioContext context(2, 48'000, 16);
    const std::u16string destination = Wide(folder / "tone.ac3");
    const std::pair<const char*, std::uint32_t> kFormats[] = {
        {"NTSC Dolby Digital", 1}, {"PAL MPEG", 2}, {"NTSC PCM", 0}};
    for (const auto& [name, format] : kFormats) {
        const VidurerPreset preset(ShippedPreset(name), true, false);
        EXPECT_EQ(VidurerAudioEncoder(u"", destination, preset, context).GetAudioFormat(), format) << name;
    }
    // The audio half is left unset, the counterpart of the audio-only preset in the video tests.
    Vidurer::Preset silent;
    silent.video = Vidurer::PresetVideo::Mpeg2;
    silent.video_settings.max_rate = 8.0f;
    silent.video_settings.mean_rate = 6.0f;
    silent.video_settings.min_rate = 2.0f;
    const VidurerPreset video_only(Vidurer::WritePreset(silent), true, false);
    EXPECT_EQ(ExceptionText([&] { VidurerAudioEncoder(u"", destination, video_only, context); }),
              "Attempting to transcode audio with a video-only preset/codec combination");
    // Here the input is at fault and not the preset, which codes two channels in the tests above.
    VidurerAudioEncoder::SimpleVEFAudioContext six(6, 48'000, 16);
    const VidurerPreset dolby(ShippedPreset("NTSC Dolby Digital"), true, false);
    EXPECT_EQ(ExceptionText([&] { VidurerAudioEncoder(u"", destination, dolby, six); }),
              "Encoder number of channels mismatch");
}

}  // namespace
