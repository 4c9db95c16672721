/*
 * Encodes generated films, stills and tones with the video, still and audio transcoders, then
 * judges the files with outside tools and the session by what was imported into it. Each test
 * imports a source, makes a result session and folder, and runs one transcoder, which writes a
 * file named after the folder and imports it into the session. The fixture's progress object logs
 * the calls made to it and can cancel the work at a given fraction. Failure tests check that the
 * session stays empty.
 */
#include <sstream>

#include <gmock/gmock.h>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/path_strings.h"
#include "schema/stream/audio_enc_params.h"
#include "sessions/legalize.h"
#include "support/files.h"
#include "support/media.h"
#include "transcode/encoder_client/vidurer_preset.h"
#include "transcode/encoder_fixtures.h"
#include "transcode/policy/audio_transcode.h"
#include "transcode/policy/transcode_presets.h"
#include "transcode/policy/video_transcode.h"
#include "transcode/transcode_fixture.h"

namespace test {

namespace {

using namespace TranscodeUtilities;

// Entries are separated by commas and the answer has one line for each, as in
// "mpeg2video\n720\n480\n".
std::string ProbeStream(const FileSpec& file, const std::string& entries) {
    return Probe(file.FullPath(), "stream=" + entries);
}

/// Of the stream that an import put into the session last.
Stream::eStreamClassType LastClass(const DVDSession& session) {
    // An empty session answers Unknown, so a missing import fails the caller's comparison.
    Stream::eStreamClassType type = Stream::eStreamClassUnknown;
    for (const std::uint32_t id : session) type = session.GetStream(id).ClassType();
    return type;
}

class StreamTranscoders : public TranscodeFixture {};

TEST_F(StreamTranscoders, AFilmAt24IsCodedAt23976AndKeepsItsLength) {
    const std::vector<DVDStream> streams = ImportMedia(CachedMedia(
        "film24.mkv", "-f lavfi -i testsrc2=size=640x360:rate=24 -t 2 -c:v libx264 -pix_fmt yuv420p"));
    ASSERT_EQ(streams.size(), 1u);
    const DVDSession result = NewResultSession();
    const FileSpec folder = ResultFolder("film24_mkv");
    // Not const, because the transcoder records in it whether the source is film.
    VidurerPreset settings(ShippedPreset("NTSC Dolby Digital"), true, false);

    TranscodeVideoStream(streams[0], result, folder, EncodeParams(), {}, settings, 0, 0, tickler);

    // The field is optional, and an empty one would not equal true, so this also shows that it was
    // set.
    EXPECT_EQ(settings.film, true);
    const FileSpec encoded = folder.Lookup("film24_mkv.m2v");
    EXPECT_EQ(ProbeStream(encoded, "codec_name,width,height"), "mpeg2video\n720\n480\n");
    // 48 pictures, less one in a thousand, shown by 3:2 pulldown at 29.97 last as long as the source.
    std::istringstream repeats(Probe(encoded.FullPath(), "frame=repeat_pict"));
    int pictures = 0, repeated = 0;
    // Each picture gives one number, the count of extra fields it is shown for, so the loop counts
    // pictures and sums the extra fields.
    for (int repeat = 0; repeats >> repeat; ++pictures) repeated += repeat;
    // Going from 24 to 23.976 drops one picture in a thousand, which may or may not fall within
    // these 48.
    EXPECT_THAT(pictures, testing::AllOf(testing::Ge(47), testing::Le(48)));
    EXPECT_NEAR(repeated, pictures / 2, 1);
    // A picture lasts two fields plus its repeats, at 59.94 fields a second: 48 pictures with 24
    // repeats make 120 fields, or 2.002 s.
    EXPECT_NEAR((2.0 * pictures + repeated) / (2 * 30000.0 / 1001), 2.0, 0.05);
    // Mapped, as every imported MPEG video.
    EXPECT_EQ(LastClass(result), Stream::eStreamClassMPEGMap);
    const std::string source = streams[0].GetFile().FullPath();
    EXPECT_THAT(progress.messages,
                testing::IsSupersetOf({"Transcoding Video " + source, "Importing Video " + source}));
    // The whole sequence must match, so an added or reordered progress call fails here.
    EXPECT_THAT(progress.calls,
                testing::ElementsAre("source film24.mkv", "stage 0", "passes 1", "pass 1", "stage 2"));
}

TEST_F(StreamTranscoders, OnlyFilmRatesAreCodedWithPulldown) {
    const struct {
        const char* rate;
        bool film;
        int pictures, repeated;
    } cases[] = {{"24000/1001", true, 48, 24}, {"25", false, 60, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        // Names both the cached source and the result folder, so the two cases don't share files.
        const std::string name = std::string("rate_") + (c.film ? "film" : "25");
        const std::vector<DVDStream> streams = ImportMedia(CachedMedia(
            name + ".mkv", std::string("-f lavfi -i testsrc2=size=320x240:rate=") + c.rate + " -frames:v " +
                               std::to_string(c.film ? 48 : 50) + " -c:v libx264 -pix_fmt yuv420p"));
        const FileSpec folder = ResultFolder(name + "_mkv");
        VidurerPreset settings(ShippedPreset("NTSC Dolby Digital"), true, false);
        TranscodeVideoStream(streams.back(), NewResultSession(), folder, EncodeParams(), {}, settings, 0, 0,
                             tickler);

        // For a source that is not film the field may stay empty, which counts as false.
        EXPECT_EQ(settings.film.value_or(false), c.film);
        std::istringstream repeats(Probe(folder.Lookup(name + "_mkv.m2v").FullPath(), "frame=repeat_pict"));
        int pictures = 0, repeated = 0;
        for (int repeat = 0; repeats >> repeat; ++pictures) repeated += repeat;
        EXPECT_EQ(pictures, c.pictures);
        EXPECT_EQ(repeated, c.repeated);
    }
}

// The disc's rules also check the mean rate measured over the stream, which a Video CD's constant rate may
// pass by 0.14 %, however short the stream. A constant rate leaves no more to padding than the quarter of its
// buffer that it starts short of full, to within a thousandth.
TEST_F(StreamTranscoders, WhatEachPresetWritesIsLegalOnItsDisc) {
    const struct {
        const char* preset;
        eProjectType type;
        bool ntsc;
        int seconds;
        bool constant_rate;
    } cases[] = {{"NTSC Dolby Digital", eProjectType::DVD, true, 10, false},
                 {"PAL Dolby Digital", eProjectType::DVD, false, 10, false},
                 {"NTSC Video CD", eProjectType::VCD, true, 10, true},
                 {"PAL Video CD", eProjectType::VCD, false, 10, true},
                 {"NTSC Video CD", eProjectType::VCD, true, 2, true},
                 {"PAL Video CD", eProjectType::VCD, false, 2, true},
                 {"NTSC Super Video CD", eProjectType::SVCD, true, 10, false},
                 {"PAL Super Video CD", eProjectType::SVCD, false, 10, false}};
    // The rate is in bits per second and the buffer in bits, as the bound at the end of the loop
    // uses them. They are doubles, so the divisions there are not cut to whole numbers.
    constexpr double kVideoCDRate = 1'150'000, kVideoCDBuffer = 327'680;
    for (const auto& c : cases) {
        // The length is part of the source's name, since the cache holds a 2 s and a 10 s version.
        // All presets of one length share a source at 25 pictures a second, so the NTSC ones also
        // convert the rate.
        const std::string seconds = std::to_string(c.seconds);
        SCOPED_TRACE(c.preset + (" " + seconds) + " s");
        const DVDStream source = ImportMedia(CachedMedia("legal" + seconds + ".mkv",
                                                         "-f lavfi -i testsrc2=size=640x360:rate=25 -t " +
                                                             seconds + " -c:v libx264 -pix_fmt yuv420p"))
                                     .back();
        // The project must match the preset's disc and television standard before the defaults are
        // set, and Legalize below is given the same project to judge the result by.
        project->SetProjectType(c.type);
        project->GetZROverview().SetIsNTSC(c.ntsc);
        ZevavZR::SetDefaultTranscodeParams(*project);
        const DVDSession result = NewResultSession();
        VidurerPreset settings(ShippedPreset(c.preset), c.ntsc, false);
        // Each Video CD preset comes twice, so the folder's name needs the length to keep the runs
        // apart.
        const FileSpec folder = ResultFolder(MakeSafeFileName(c.preset + seconds));
        TranscodeVideoStream(source, result, folder, EncodeParams(), {}, settings, 0, 0, tickler);

        // Takes the ID of the last stream in the session, the one just imported. It stays 0 if
        // nothing was.
        std::uint32_t last = 0;
        for (const std::uint32_t id : result) last = id;
        // Collects the messages instead of counting them, so that a failure prints which rules
        // were broken.
        std::vector<std::string> violations;
        for (const SourceMedia::ParamViolation& violation :
             SourceMedia::Legalize(*project, result.GetStream(last)))
            violations.push_back(violation.message.text);
        EXPECT_THAT(violations, testing::IsEmpty());
        if (c.constant_rate) {
            // A tenth of a percent is allowed on the rate, and a quarter of the buffer, 81,920
            // bits, is spread over the length. For 10 s the bound is 1,148,850 - 8,192 =
            // 1,140,658; for 2 s it is 1,148,850 - 40,960 = 1,107,890.
            EXPECT_GE(result.GetStream(last).GetStreamInfo().GetBitRate(),
                      kVideoCDRate * 0.999 - kVideoCDBuffer / 4 / c.seconds);
        }
    }
}

TEST_F(StreamTranscoders, AVideoCancelledLeavesNoFileAndImportsNothing) {
    const std::vector<DVDStream> streams = ImportMedia(CachedMedia(
        "film24.mkv", "-f lavfi -i testsrc2=size=640x360:rate=24 -t 2 -c:v libx264 -pix_fmt yuv420p"));
    const DVDSession result = NewResultSession();
    const FileSpec folder = ResultFolder("film24_mkv");
    VidurerPreset settings(ShippedPreset("NTSC Dolby Digital"), true, false);
    // Cancels halfway, when the encoder has already begun its output, so there is something to
    // clean up.
    progress.cancel_at = 0.5;

    EXPECT_QK_X(TranscodeVideoStream(streams[0], result, folder, EncodeParams(), {}, settings, 0, 0, tickler),
                -19012);
    EXPECT_FALSE(folder.Lookup("film24_mkv.m2v").Exists());
    EXPECT_EQ(result.size(), 0u);
    // A completed run goes on to "stage 2" after this call, so ending here shows that the import
    // was not begun.
    EXPECT_EQ(progress.calls.back(), "pass 1");
}

TEST_F(StreamTranscoders, AStillKeepsItsAspectInTheFrame) {
    const struct {
        const char* size;
        const char* aspect;
        const char* crop;
    } cases[] = {{"1024x768", "4:3", "crop=720:480:0:0\n"},
                 {"1920x1080", "16:9", "crop=720:480:0:0\n"},
                 {"1280x480", "16:9", "crop=720:320:0:80\n"},
                 {"600x800", "4:3", "crop=404:480:158:0\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string size = c.size;
        const std::vector<DVDStream> streams = ImportMedia(
            CachedMedia("photo_" + size + ".png", "-f lavfi -i color=c=gray:size=" + size + " -frames:v 1"));
        const DVDStream& still = streams.back();
        // The import must have taken the picture for a still, since the call below is the one for
        // stills.
        ASSERT_FALSE(still.IsMotionVideo());
        const DVDSession result = NewResultSession();
        const FileSpec folder = ResultFolder("photo_" + size + "_png");

        TranscodeStillStream(still, result, folder, EncodeParams(), tickler);

        const FileSpec encoded = folder.Lookup("photo_" + size + "_png.m2v");
        EXPECT_LT(encoded.FileSize(), kStillSizeLimit);
        EXPECT_EQ(ProbeStream(encoded, "codec_name,width,height,display_aspect_ratio"),
                  std::string("mpeg2video\n720\n480\n") + c.aspect + "\n");
        // The source is plain gray, brighter than the limit of 24, so cropdetect can tell it from
        // black bars. It reports on stderr, hence the redirection, and round=2 makes the sizes
        // even, which turns 405 into 404. With skip=0 it judges from the first picture on, and the
        // last report is kept.
        EXPECT_EQ(
            RunShell(
                "ffmpeg -nostdin -i " + Quoted(encoded.FullPath()) +
                " -vf cropdetect=limit=24:round=2:skip=0 -f null - 2>&1 | grep -o 'crop=[0-9:-]*' | tail -1")
                .out,
            c.crop);
        EXPECT_EQ(LastClass(result), Stream::eStreamClassStillMPEG);
    }
}

TEST_F(StreamTranscoders, AStillThatCannotBeDecodedFails) {
    // Imported while still whole, so that the failure comes from the transcoder and not from the
    // import.
    const std::vector<DVDStream> streams =
        ImportMedia(CachedMedia("transcode_photo.png", "-f lavfi -i testsrc2=size=320x240 -frames:v 1"));
    // The picture is gone by the time it is encoded.
    RunShell("truncate -s 60 " + Quoted(streams.back().GetFile().FullPath()));
    const DVDSession result = NewResultSession();
    EXPECT_THROW(
        TranscodeStillStream(streams.back(), result, ResultFolder("photo_png"), EncodeParams(), tickler),
        QK_X);
    // The error came before anything was imported.
    EXPECT_EQ(result.size(), 0u);
}

TEST_F(StreamTranscoders, DolbyDigitalParametersAreRefused) {
    const std::vector<DVDStream> streams =
        ImportMedia(CachedMedia("transcode_tone.wav", "-f lavfi -i sine=r=48000:d=0.2 -ac 2"));
    // The transcoder takes its settings either from a preset or from parameters like these. Dolby
    // Digital is refused in this form, while the preset test below produces AC-3.
    test::EditedTree<Stream::AudioEncParamsEditor> params;
    params->SetAudioFormat(eAudioSelector::Dolby);
    EXPECT_QK_X(TranscodeAudioStream(streams[0], NewResultSession(), ResultFolder("tone_wav"), *params, 0,
                                     0.2, tickler),
                -19909);
}

class AudioTranscoders : public TranscodeFixture {
protected:
    /// 1 kHz left and 2 kHz right, at -12 dBFS.
    std::vector<DVDStream> ImportTones(int seconds, int rate = 44100) {
        // Rate and length are both in the file's name, so each combination is cached apart. The
        // default of 44,100 Hz forces a conversion to 48 kHz.
        const std::string length = std::to_string(seconds), hertz = std::to_string(rate);
        return ImportMedia(CachedMedia("tones_" + hertz + "_" + length + ".wav",
                                       "-f lavfi -i sine=f=1000:r=" + hertz + ":d=" + length +
                                           " -f lavfi -i sine=f=2000:r=" + hertz + ":d=" + length +
                                           " -filter_complex [0][1]amerge,volume=0.5 -ac 2 -c:a pcm_s16le"));
    }
};

TEST_F(AudioTranscoders, APresetMakesAC3At48kHzOfTheSameLength) {
    const std::vector<DVDStream> streams = ImportTones(10);
    const DVDSession result = NewResultSession();
    const FileSpec folder = ResultFolder("tones_wav");
    const VidurerPreset settings(ShippedPreset("NTSC Dolby Digital"), true, false);

    TranscodeAudioStream(streams[0], result, folder, settings, 0, 10, tickler);

    const FileSpec encoded = folder.Lookup("tones_wav.ac3");
    EXPECT_EQ(ProbeStream(encoded, "codec_name,sample_rate,channels,bit_rate"), "ac3\n48000\n2\n224000\n");
    // Asks for the duration of the whole file, which ProbeStream can't give because it reads
    // stream entries.
    const double duration = std::stod(
        RunShell("ffprobe -v error -show_entries format=duration -of csv=p=0 " + Quoted(encoded.FullPath()))
            .out);
    // An AC-3 frame holds 1,536 samples, 32 ms at 48 kHz, so the tolerance is two frames.
    EXPECT_NEAR(duration, 10.0, 0.064);
    EXPECT_EQ(LastClass(result), Stream::eStreamClassAudioAC3);
    // Audio encoding reports itself as stage 1 where video reports stage 0, and it names the pass
    // before the number of passes.
    EXPECT_THAT(progress.calls, testing::ElementsAre("source tones_44100_10.wav", "stage 1", "pass 1",
                                                     "passes 1", "stage 2"));
}

TEST_F(AudioTranscoders, ParametersMakeWavBigEndianPCMAndLayerII) {
    const std::vector<DVDStream> streams = ImportTones(2, 48000);
    test::EditedTree<Stream::AudioEncParamsEditor> params;
    params->SetAudioSamplingRate(48000);
    params->SetAudioChannels(2);
    params->SetAudioBitsPerChannel(16);
    params->SetAudioBitRate(192000);
    const struct {
        eAudioSelector format;
        ePCMAudioFormat pcm;
        const char* file;
        // PCM takes 1.5 s * 48,000 * 2 channels * 2 bytes = 288,000 bytes, plus 44 of header in
        // the WAV file. A Layer II frame codes 1,152 samples in 192,000 / 8 * 1,152 / 48,000 = 576
        // bytes; 72,000 samples hold 62.5 frames, and 62 are written.
        std::int64_t size;
    } cases[] = {{eAudioSelector::PCM, ePCMAudioFormat::PassThrough, "a.wav", 288'044},
                 {eAudioSelector::PCM, ePCMAudioFormat::Convert, "b.bin", 288'000},
                 // The encoder ends its stream with a byte of zero.
                 {eAudioSelector::MPEG, ePCMAudioFormat::Convert, "c.mpeg", 62 * 576 + 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        params->SetAudioFormat(c.format);
        params->SetPCMFormat(c.pcm);
        // The file takes its name from the folder, so the first letter serves for both: folder "a"
        // yields "a.wav".
        const std::string stem = std::string(c.file).substr(0, 1);
        const FileSpec folder = ResultFolder(stem);
        // Stops half a second short of the source's end, so the sizes also show that the end time
        // is kept.
        TranscodeAudioStream(streams[0], NewResultSession(), folder, *params, 0, 1.5, tickler);
        EXPECT_EQ(folder.Lookup(c.file).FileSize(), c.size);
    }
    const Bytes wav = ReadFile(Path("a/a.wav"));
    // The RIFF size field is little-endian and leaves out its own four bytes and the four before
    // it: 288,044 - 8 = 288,036.
    EXPECT_EQ(wav[4] | wav[5] << 8 | wav[6] << 16 | wav[7] << 24, 288'036);
    const Bytes swapped = ReadFile(Path("b/b.bin"));
    // Must hold before the loop, which indexes the WAV data by the other file's length.
    ASSERT_EQ(swapped.size() + 44, wav.size());
    // Behind the 44 bytes of header the samples are the same, with the two bytes of each
    // exchanged.
    for (std::size_t i = 0; i < swapped.size(); i += 2) {
        ASSERT_EQ(swapped[i], wav[44 + i + 1]) << i;
        ASSERT_EQ(swapped[i + 1], wav[44 + i]) << i;
    }
    // The loop shows that both files agree with each other; this shows that they hold the source's
    // samples.
    EXPECT_EQ(swapped, FfmpegOutput(streams[0].GetFile().FullPath(), "-t 1.5 -f s16be"));
    EXPECT_EQ(Probe(Path("c/c.mpeg"), "packet=size"), [] {
        std::string sizes;
        for (int frame = 0; frame < 62; ++frame) sizes += "576\n";
        return sizes + "1\n";
    }());
    // Cuts off the closing zero byte so that the decoder gets whole frames, and has it check each
    // frame's CRC. At this log level any output is an error, so there must be none.
    EXPECT_EQ(RunShell("head -c " + std::to_string(62 * 576) + " " + Quoted(Path("c/c.mpeg")) +
                       " | ffmpeg -nostdin -v error -err_detect crccheck -f mp3 -i - -f null - 2>&1")
                  .out,
              "");
    // Another decoder takes every frame: 62 of 1,152 stereo samples.
    const ShellResult judged = RunShell("mpg123 -q -s " + Quoted(Path("c/c.mpeg")) + " | wc -c");
    // Written as raw 16-bit stereo, four bytes per sample pair: 62 * 1,152 * 4 = 285,696 bytes. A
    // frame passed over would make it fewer.
    EXPECT_EQ(judged.out, std::to_string(62 * 1152 * 4) + "\n");
    EXPECT_EQ(judged.err, "");
    const Bytes layer2 = ReadFile(Path("c/c.mpeg"));
    // Read as an MPEG audio header, this says MPEG-1 Layer II with a CRC, 192 kbit/s, 48 kHz, no
    // padding and stereo, in line with the parameters set above.
    EXPECT_THAT(std::vector<std::uint8_t>(layer2.begin(), layer2.begin() + 4),
                testing::ElementsAre(0xFF, 0xFC, 0xA4, 0x0C));
}

TEST_F(AudioTranscoders, ACancelThrowsAfterTheDecode) {
    const std::vector<DVDStream> streams = ImportTones(2);
    test::EditedTree<Stream::AudioEncParamsEditor> params;
    params->SetAudioSamplingRate(48000);
    params->SetAudioChannels(2);
    params->SetAudioBitsPerChannel(16);
    params->SetAudioFormat(eAudioSelector::PCM);
    params->SetPCMFormat(ePCMAudioFormat::PassThrough);
    // A cancel here throws the same value as in the video test, and nothing reaches the session.
    progress.cancel_at = 0.3;
    const DVDSession result = NewResultSession();
    EXPECT_QK_X(TranscodeAudioStream(streams[0], result, ResultFolder("tones_wav"), *params, 0, 2, tickler),
                -19012);
    EXPECT_EQ(result.size(), 0u);
}

}  // namespace
}  // namespace test
