// MPEG transport streams as camcorders, phones and broadcasts make them: of 188-byte packets or of 192, with
// H.264, HEVC or MPEG-2 pictures and AC-3, AAC or MPEG sound. Each becomes a title, with all its sound and
// the language of it; one whose streams a disc may carry keeps them as they are, and AC-3 and MPEG audio that
// a disc takes stay as they are beside pictures encoded again, as they do from the other containers of
// cameras and films.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "e2e/command.h"
#include "support/bytes.h"
#include "support/foreign_media.h"
#include "support/media.h"
#include "support/own_file_system.h"

namespace test {
namespace {

using testing::HasSubstr;

constexpr double kSeconds = 2;

/// A sound track of a source: its codec for ffmpeg, its language, and where it starts after the pictures.
struct Track {
    const char* codec;
    const char* language;
    double delay = 0;
};

struct Camera {
    const char* name;
    const char* file;
    std::string arguments;  ///< Of ffmpeg, which makes the file.
    bool video_kept = false;
    /// As lsdvd names the languages, in the file's order; and whether each track is kept as it is, which
    /// sound encoded again is not: it becomes AC-3.
    std::vector<const char*> languages = {};
    std::vector<bool> sound_kept = {};
};

void PrintTo(const Camera& camera, std::ostream* out) { *out << camera.name; }

/// Pictures of `size_and_rate` coded as `video` says, with a tone for each track, each of its own pitch.
std::string Made(const std::string& size_and_rate, const std::string& video, const std::vector<Track>& tracks,
                 const std::string& more = "") {
    const std::string seconds = std::to_string(kSeconds);
    std::string arguments = "-f lavfi -i testsrc2=s=" + size_and_rate + ":d=" + seconds;
    std::string maps = "-map 0";
    std::string codecs;
    for (std::size_t index = 0; index < tracks.size(); ++index) {
        const Track& track = tracks[index];
        const std::string number = std::to_string(index);
        if (track.delay > 0) arguments += " -itsoffset " + std::to_string(track.delay);
        arguments += " -f lavfi -i sine=f=" + std::to_string(440 * (index + 1)) +
                     ":r=48000:d=" + std::to_string(kSeconds - track.delay);
        maps += " -map " + std::to_string(index + 1);
        codecs += " -c:a:" + number + " " + track.codec + " -metadata:s:a:" + number +
                  " language=" + track.language;
    }
    return arguments + " " + maps + " " + video + codecs + " " + more;
}

/// Pictures of `size_and_rate` coded as `video` says, with a tone coded as `sound` says unless that is empty.
std::string Made(const std::string& size_and_rate, const std::string& video, const std::string& sound = "",
                 const char* language = "", const std::string& more = "") {
    if (sound.empty()) return Made(size_and_rate, video, std::vector<Track>(), more);
    return Made(size_and_rate, video, {{sound.c_str(), language}}, more);
}

const std::string kH264 = "-c:v libx264 -preset veryfast -pix_fmt yuv420p";
const std::string kHevc = "-c:v libx265 -x265-params log-level=error -pix_fmt yuv420p";
const std::string kDVDVideo =
    "-c:v mpeg2video -b:v 4M -maxrate 8M -bufsize 1835008 -g 12 -bf 2 -aspect 16:9 -pix_fmt yuv420p";

const Camera kCameras[] = {
    {"H264AndAc3", "h264.ts", Made("640x360:r=30000/1001", kH264, "ac3", "ger"), false, {"de"}, {true}},
    // An AVCHD camcorder's: 5.1 at the most that a disc takes.
    {"H264AndAc3SurroundIn192BytePackets",
     "avchd.mts",
     Made("640x360:r=25", kH264, {{"ac3 -ac:a:0 6 -b:a:0 448k", "jpn"}}, "-mpegts_m2ts_mode 1"),
     false,
     {"ja"},
     {true}},
    {"H264AndAacIn192BytePackets",
     "h264.m2ts",
     Made("640x360:r=25", kH264, "aac", "fra", "-mpegts_m2ts_mode 1"),
     false,
     {"fr"},
     {false}},
    {"HevcAndAac", "hevc.mts", Made("320x240:r=30000/1001", kHevc, "aac", "spa"), false, {"es"}, {false}},
    // MPEG audio of one channel at twice the most that a disc takes of it.
    {"H264AndMpegAudio", "mp2.ts", Made("640x360:r=25", kH264, "mp2", "ita"), false, {"it"}, {false}},
    {"H264AndMpegAudioStereo",
     "mp2-stereo.ts",
     Made("640x360:r=25", kH264, {{"mp2 -ac:a:0 2", "ita"}}),
     false,
     {"it"},
     {true}},
    {"H264WithoutSound", "silent.ts", Made("640x360:r=30000/1001", kH264)},
    // Sound that is all read through the decoders keeps the file's order, each track with its language.
    {"H264WithAacAndAc3Languages",
     "languages.ts",
     Made("640x360:r=25", kH264, {{"aac", "eng"}, {"ac3", "ger"}}),
     false,
     {"en", "de"},
     {false, true}},
    {"Mpeg2AndAc3", "mpeg2.ts", Made("720x480:r=30000/1001", kDVDVideo, "ac3", "eng"), true, {"en"}, {true}},
    {"PalMpeg2AndAc3In192BytePackets",
     "pal.m2ts",
     Made("720x576:r=25", kDVDVideo, "ac3", "dut", "-b:a 192k -mpegts_m2ts_mode 1"),
     true,
     {"nl"},
     {true}},
    // Of several tracks each is kept, with its language; sound that a disc does not take is encoded again
    // beside the pictures kept, and stays in time with them.
    {"PalMpeg2AndTwoAc3Languages",
     "two.ts",
     Made("720x576:r=25", kDVDVideo, {{"ac3", "eng"}, {"ac3", "ger", 0.3}}),
     true,
     {"en", "de"},
     {true, true}},
    {"PalMpeg2AndAac",
     "aac.ts",
     Made("720x576:r=25", kDVDVideo, {{"aac", "fra", 0.3}}),
     true,
     {"fr"},
     {false}},
    {"NtscMpeg2WithAc3AndMpegAudioIn192BytePackets",
     "ntsc.m2ts",
     Made("720x480:r=30000/1001", kDVDVideo, {{"ac3", "spa"}, {"mp2", "eng", 0.3}}, "-mpegts_m2ts_mode 1"),
     true,
     {"es", "en"},
     {true, false}},
    // Broadcasts whose pictures no disc takes as they are: AC-3 stays as it is beside them, 5.1 too.
    {"HdMpeg2AndAc3Surround",
     "hd.ts",
     Made("1920x1080:r=30000/1001", "-c:v mpeg2video -b:v 15M", {{"ac3 -ac:a:0 6 -b:a:0 448k", "eng"}}),
     false,
     {"en"},
     {true}},
    {"DvbMpeg2At544AndAc3Stereo",
     "dvb.ts",
     Made("544x576:r=25", "-c:v mpeg2video -b:v 4M -aspect 16:9", {{"ac3 -ac:a:0 2", "ger"}}),
     false,
     {"de"},
     {true}},
    // And so does MPEG audio, of one channel or two.
    {"HdMpeg2AndMpegAudioStereo",
     "hd-mp2.ts",
     Made("1920x1080:r=25", "-c:v mpeg2video -b:v 15M", {{"mp2 -ac:a:0 2", "eng"}}),
     false,
     {"en"},
     {true}},
    {"DvbMpeg2At544AndMpegAudioMono",
     "dvb-mp2.ts",
     Made("544x576:r=25", "-c:v mpeg2video -b:v 4M -aspect 16:9", {{"mp2 -b:a:0 192k", "ger"}}),
     false,
     {"de"},
     {true}},
    // Sound that starts after the pictures does so on the disc too.
    {"HdMpeg2AndLateAc3",
     "hd-late.ts",
     Made("1920x1080:r=25", "-c:v mpeg2video -b:v 15M", {{"ac3", "eng", 0.3}}),
     false,
     {"en"},
     {true}},
    // A broadcaster's time code, which starts at an hour, in drop-frame, and does not move the sound.
    {"HdMpeg2WhoseTimecodeStartsAtAnHour",
     "hd-timecode.ts",
     Made("1920x1080:r=30000/1001", "-c:v mpeg2video -b:v 15M -timecode '01:00:00;00'", {{"ac3", "eng"}}),
     false,
     {"en"},
     {true}},
    {"HdMpeg2WithAc3AndMpegAudio",
     "hd-two.ts",
     Made("1920x1080:r=30000/1001", "-c:v mpeg2video -b:v 15M",
          {{"ac3", "eng"}, {"mp2 -ac:a:1 2", "fra", 0.3}}),
     false,
     {"en", "fr"},
     {true, true}},
};

// Films of other containers, with pictures encoded again and AC-3 kept beside them.
const Camera kFilms[] = {
    {"MkvH264AndAc3", "film.mkv", Made("640x360:r=25", kH264, "ac3", "eng"), false, {"en"}, {true}},
    {"MkvH264AndAc3Surround",
     "surround.mkv",
     Made("640x360:r=24000/1001", kH264, {{"ac3 -ac:a:0 6 -b:a:0 448k", "fre"}}),
     false,
     {"fr"},
     {true}},
    {"Mp4H264AndAc3Surround",
     "surround.mp4",
     Made("640x360:r=30000/1001", kH264, {{"ac3 -ac:a:0 6 -b:a:0 384k", "ger"}}),
     false,
     {"de"},
     {true}},
    {"MovHevcAndAc3Late",
     "late.mov",
     Made("320x240:r=30000/1001", kHevc + " -tag:v hvc1", {{"ac3", "ita", 0.3}}),
     false,
     {"it"},
     {true}},
    // Pictures that start after the sound and go on after it ends: the sound ends early on the disc too.
    {"MkvH264AndAc3BeforeLatePictures",
     "late-pictures.mkv",
     Made("640x360:r=25", "-vf setpts=PTS+0.2/TB " + kH264, "ac3", "eng"),
     false,
     {"en"},
     {true}},
    {"NtscMkvMpeg2AndMpegAudioBeforeLatePictures",
     "late-pictures-mp2.mkv",
     Made("1920x1080:r=30000/1001", "-vf setpts=PTS+0.5/TB -c:v mpeg2video -b:v 15M",
          {{"mp2 -ac:a:0 2", "eng"}}),
     false,
     {"en"},
     {true}},
    {"MkvH264AndAc3EndingEarly",
     "early-ac3.mkv",
     Made("720x576:r=25", kH264, {{"ac3 -filter:a:0 atrim=end=1.5", "eng"}}),
     false,
     {"en"},
     {true}},
    // AC-3 that a disc does not take is encoded again.
    {"MkvAc3AboveTheDiscsBitRate",
     "fast.mkv",
     Made("640x360:r=25", kH264, {{"ac3 -ac:a:0 6 -b:a:0 640k", "eng"}}),
     false,
     {"en"},
     {false}},
    {"MkvAc3At44100Hz",
     "cd.mkv",
     Made("640x360:r=25", kH264, {{"ac3 -ar:a:0 44100", "eng"}}),
     false,
     {"en"},
     {false}},
    {"MkvMpeg2AndMpegAudio",
     "hd-mp2.mkv",
     Made("1920x1080:r=25", "-c:v mpeg2video -b:v 15M", {{"mp2 -ac:a:0 2", "eng"}}),
     false,
     {"en"},
     {true}},
    {"MkvMpeg2AndLateMpegAudio",
     "late-mp2.mkv",
     Made("1920x1080:r=25", "-c:v mpeg2video -b:v 15M", {{"mp2 -ac:a:0 2", "eng", 0.3}}),
     false,
     {"en"},
     {true}},
    {"MkvMpeg2AndLateAc3",
     "late-ac3.mkv",
     Made("1920x1080:r=25", "-c:v mpeg2video -b:v 15M", {{"ac3", "eng", 0.3}}),
     false,
     {"en"},
     {true}},
    // MPEG audio that a disc does not take is encoded again.
    {"MkvMpegAudioAt44100Hz",
     "cd-mp2.mkv",
     Made("1920x1080:r=25", "-c:v mpeg2video -b:v 15M", {{"mp2 -ac:a:0 2 -ar:a:0 44100", "eng"}}),
     false,
     {"en"},
     {false}},
    {"MkvH264WithAacAndAc3",
     "two.mkv",
     Made("640x360:r=25", kH264, {{"aac", "eng"}, {"ac3", "spa"}}),
     false,
     {"en", "es"},
     {false, true}},
    // A program stream names no language.
    {"ProgramStreamMpeg2At720pAndAc3Surround",
     "hd.mpg",
     Made("1280x720:r=25", "-c:v mpeg2video -b:v 8M", {{"ac3 -ac:a:0 6 -b:a:0 448k", "eng"}}, "-f vob"),
     false,
     {"xx"},
     {true}},
    {"ProgramStreamMpeg2At480AndAc3Stereo",
     "svcd.mpg",
     Made("480x576:r=25", "-c:v mpeg2video -b:v 4M", {{"ac3 -ac:a:0 2", "eng"}}, "-f vob"),
     false,
     {"xx"},
     {true}},
    {"ProgramStreamWhoseTimecodeStartsAtTenHours",
     "timecode.mpg",
     Made("720x576:r=25", "-c:v mpeg2video -b:v 4M -timecode 10:00:00:00", {{"mp2 -ac:a:0 2", "eng"}},
          "-f vob"),
     false,
     {"xx"},
     {true}},
    {"ProgramStreamMpeg2At1080AndMpegAudio",
     "hd-mp2.mpg",
     Made("1920x1080:r=25", "-c:v mpeg2video -b:v 15M", {{"mp2 -ac:a:0 2 -b:a:0 256k", "eng"}}, "-f vob"),
     false,
     {"xx"},
     {true}},
};

/// The fact `key` of the first stream for which `chosen` holds.
std::string FactOf(const std::map<std::string, std::string>& facts, const std::string& key,
                   const std::function<bool(const std::string& stream)>& chosen) {
    for (int index = 0; facts.contains("streams.stream." + std::to_string(index) + ".codec_type"); ++index) {
        const std::string stream = "streams.stream." + std::to_string(index);
        if (chosen(stream)) return facts.at(stream + key);
    }
    ADD_FAILURE() << "no such stream";
    return "0";
}

/// The start of the first stream for which `chosen` holds, in seconds.
double StartOf(const std::map<std::string, std::string>& facts,
               const std::function<bool(const std::string& stream)>& chosen) {
    return std::stod(FactOf(facts, ".start_time", chosen));
}

/// Whether the stream of a disc's VOB is its sound track of that number, AC-3 or MPEG audio.
bool IsDiscSound(const std::map<std::string, std::string>& facts, const std::string& stream,
                 std::size_t track) {
    if (!facts.contains(stream + ".id")) return false;
    const std::string& id = facts.at(stream + ".id");
    return id == "0x8" + std::to_string(track) || id == "0x1c" + std::to_string(track);
}

/// The fact `key` of a sound track of `path`, on a disc by its number, else in the file's order.
std::string SoundFact(const std::map<std::string, std::string>& facts, const std::string& path,
                      std::size_t track, const std::string& key) {
    std::size_t audio = 0;
    return FactOf(facts, key, [&](const std::string& stream) {
        if (path.ends_with(".VOB")) return IsDiscSound(facts, stream, track);
        return facts.at(stream + ".codec_type") == "audio" && audio++ == track;
    });
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Transcoded(const std::string& line) { return line.find("(transcoded") != std::string::npos; }

class TransportStreams : public CommandTest, public testing::WithParamInterface<Camera> {
protected:
    std::string Vob() const { return folder_ / "disc/VIDEO_TS/VTS_01_1.VOB"; }

    /// Seconds of the named stream of `path`, as ffmpeg decodes it.
    double Decoded(const std::string& path, const std::string& map) {
        constexpr double kMonoBytesPerSecond = 2 * 48000;
        const Bytes samples = FfmpegOutput(path, "-map " + map + " -ac 1 -ar 48000 -f s16le");
        return double(samples.size()) / kMonoBytesPerSecond;
    }

    /// How ffmpeg names a sound track: on the disc by its number, which plays as the title's sound of that
    /// number, though ffmpeg lists the disc's streams as their first packets come.
    static std::string Map(const std::string& path, std::size_t track) {
        if (!path.ends_with(".VOB")) return "0:a:" + std::to_string(track);
        return "0:i:" + SoundFact(Probe(path), path, track, ".id");
    }

    /// A sound track of `path` as ffmpeg decodes it, in mono at 48 kHz.
    static std::vector<std::int16_t> Samples(const std::string& path, std::size_t track) {
        const Bytes bytes = FfmpegOutput(path, "-map " + Map(path, track) + " -ac 1 -ar 48000 -f s16le");
        std::vector<std::int16_t> samples(bytes.size() / 2);
        for (std::size_t at = 0; at < samples.size(); ++at)
            samples[at] = std::int16_t(bytes[2 * at] | bytes[2 * at + 1] << 8);
        return samples;
    }

    /// Where a tone first sounds in `samples`.
    static std::size_t FirstLoud(const std::vector<std::int16_t>& samples) {
        constexpr int kLoud = 1000;
        std::size_t first = 0;
        while (first < samples.size() && std::abs(samples[first]) < kLoud) ++first;
        return first;
    }

    /// Seconds from the start of the film of `path`, at its first picture or at its sound where that starts
    /// earlier, to where the tone of its sound track first sounds.
    double Onset(const std::string& path, std::size_t track) {
        const std::map<std::string, std::string> facts = Probe(path);
        const std::vector<std::int16_t> samples = Samples(path, track);
        const std::size_t first = FirstLoud(samples);
        const auto is = [&](const std::string& stream, const char* key, const std::string& value) {
            return facts.contains(stream + key) && facts.at(stream + key) == value;
        };
        const double sound = std::stod(SoundFact(facts, path, track, ".start_time"));
        const double pictures =
            StartOf(facts, [&](const std::string& stream) { return is(stream, ".codec_type", "video"); });
        return sound - std::min(pictures, sound) + double(first) / 48000;
    }

    /// The pitch of the tone of a sound track of `path`, in Hz, over a second of it from where it sounds.
    static double Pitch(const std::string& path, std::size_t track) {
        const std::vector<std::int16_t> samples = Samples(path, track);
        const std::size_t first = FirstLoud(samples);
        constexpr std::size_t kSecond = 48000;
        if (first + kSecond > samples.size()) {
            ADD_FAILURE() << "less than a second of " << Map(path, track) << " sounds";
            return 0;
        }
        int crossings = 0;
        for (std::size_t at = first + 1; at < first + kSecond; ++at)
            crossings += (samples[at - 1] < 0) != (samples[at] < 0);
        return crossings / 2.0;
    }

    /// The stream as it stands in the file, without a sequence end code that a multiplexer adds.
    Bytes Elementary(const std::string& path, const std::string& map, const std::string& format) {
        Bytes bytes = FfmpegOutput(path, "-map " + map + " -c copy -f " + format);
        constexpr std::uint8_t kSequenceEnd[] = {0, 0, 1, 0xB7};
        if (bytes.size() >= 4 &&
            std::equal(std::begin(kSequenceEnd), std::end(kSequenceEnd), bytes.end() - 4))
            bytes.resize(bytes.size() - 4);
        return bytes;
    }
};

TEST_P(TransportStreams, BecomeATitleWithTheirSoundAndItsLanguage) {
    const Camera& camera = GetParam();
    const std::string source = CopyOfMedia(folder_, camera.file, camera.arguments);
    const ShellResult added = RunDeduva(folder_, std::string("add film.zr ") + camera.file);
    ASSERT_EQ(added.status, 0) << added.err;
    const std::vector<std::string> lines = Lines(added.out);
    ASSERT_EQ(lines.size(), 1 + camera.languages.size()) << added.out;
    EXPECT_THAT(lines[0], HasSubstr(std::string(camera.file) + ": video, MPEG-2 "));
    EXPECT_EQ(!Transcoded(lines[0]), camera.video_kept) << added.out;
    for (std::size_t track = 0; track < camera.sound_kept.size(); ++track)
        EXPECT_EQ(!Transcoded(lines[1 + track]), camera.sound_kept[track]) << added.out;
    Succeed("build film.zr -o disc");

    EXPECT_EQ(OutputOf("ffmpeg -v warning -i " + Quoted(Vob()) + " -f null - 2>&1"), "");
    const std::map<std::string, std::string> disc = Probe(Vob());
    EXPECT_EQ(disc.at("streams.stream.1.codec_name"), "mpeg2video");
    const std::string titles = Shell("lsdvd -a disc 2>/dev/null");
    EXPECT_THAT(titles, HasSubstr("Length: 00:00:02"));
    if (camera.languages.empty()) {
        EXPECT_THAT(titles, HasSubstr("Audio streams: 00"));
    }
    std::string languages;
    for (const char* language : camera.languages) languages += std::string("Language: ") + language + " .*";
    EXPECT_THAT(titles, testing::ContainsRegex(languages));
    const std::map<std::string, std::string> original = Probe(source);
    for (std::size_t track = 0; track < camera.languages.size(); ++track) {
        const std::string map = Map(source, track);
        const std::string codec = SoundFact(original, source, track, ".codec_name");
        EXPECT_EQ(SoundFact(disc, Vob(), track, ".codec_name"), camera.sound_kept[track] ? codec : "ac3");
        // No sound is lost at the end, though the source's last packet holds several frames of it: the disc
        // has as much as plays with the pictures, less than a frame of sound short.
        EXPECT_GT(Decoded(Vob(), Map(Vob(), track)), std::min(Decoded(source, map), kSeconds) - 0.04) << map;
        // A tone that starts after the pictures does so on the disc too, within a picture of its time; one
        // that starts before them starts the title.
        EXPECT_NEAR(Onset(Vob(), track), Onset(source, track), 0.04) << map;
        // The track plays the source's sound of the same number, which its language belongs to.
        EXPECT_NEAR(Pitch(Vob(), track), 440.0 * double(track + 1), 2) << map;
    }

    if (camera.video_kept) {
        EXPECT_TRUE(Elementary(Vob(), "0:v", "mpeg2video") == Elementary(source, "0:v", "mpeg2video"));
    }
    for (std::size_t track = 0; track < camera.sound_kept.size(); ++track) {
        if (!camera.sound_kept[track]) continue;
        // The sound is cut to the pictures by whole frames.
        const std::string map = Map(source, track);
        const std::string codec = SoundFact(original, source, track, ".codec_name");
        const Bytes sound = Elementary(Vob(), Map(Vob(), track), codec);
        const Bytes frames = Elementary(source, map, codec);
        ASSERT_LE(sound.size(), frames.size()) << map;
        EXPECT_TRUE(std::equal(sound.begin(), sound.end(), frames.begin())) << map;
    }
}

INSTANTIATE_TEST_SUITE_P(, TransportStreams, testing::ValuesIn(kCameras), testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(OtherContainers, TransportStreams, testing::ValuesIn(kFilms),
                         testing::PrintToStringParamName());

// A broadcast recorded through a weak signal, packets of its pictures lost or cut short, more than a row of
// a picture's slices, which the engine's own reader of pictures refuses and the decoders read, or whose first
// video PES header gives a stream_id of 0, which reads as the start code of a picture: its sound, AC-3 or
// MPEG audio, one track or two, stays with the title, as it does beside pictures that are whole.
TEST_F(CommandTest, ABroadcastWhosePicturePacketsAreDamagedKeepsItsSound) {
    // A row of a picture at 4 Mbit/s takes some 550 bytes.
    constexpr std::size_t kPackets = 8;
    const auto cut = [](std::size_t kept) {
        return [kept](const Bytes& film) { return WithVideoPacketsCut(film, 1.0 / 3, kPackets, kept); };
    };
    const auto stream_id_0 = [](const Bytes& film) { return WithFirstVideoStreamId(film, 0x00); };
    struct Damage {
        const char* name;
        const char* picture;
        std::vector<Track> tracks;
        std::function<Bytes(const Bytes&)> damaged;
        bool encoded_again = true;
    };
    const Damage damages[] = {
        {"lost-ac3", "720x576:r=25", {{"ac3", "eng"}}, cut(0)},
        {"cut-mp2", "720x576:r=25", {{"mp2", "eng"}}, cut(100)},
        {"lost-two", "720x576:r=25", {{"ac3", "eng"}, {"mp2", "fra"}}, cut(0)},
        {"stream-id-ac3", "720x576:r=25", {{"ac3", "eng"}}, stream_id_0, false},
        {"stream-id-two", "720x480:r=30000/1001", {{"mp2", "eng"}, {"ac3", "fra"}}, stream_id_0, false},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        const std::string name = std::string(damage.name) + ".ts";
        const Bytes film = ReadFile(CachedMedia(name, Made(damage.picture, kDVDVideo, damage.tracks)));
        WriteFile(folder_ / name, damage.damaged(film));
        const std::string project = std::string(damage.name) + ".zr";
        const ShellResult added = RunDeduva(folder_, "add " + project + " " + name);
        ASSERT_EQ(added.status, 0) << added.err;
        const std::vector<std::string> lines = Lines(added.out);
        ASSERT_EQ(lines.size(), 1 + damage.tracks.size()) << added.out;
        EXPECT_THAT(lines[0], HasSubstr(name + ": video, MPEG-2 ")) << added.out;
        EXPECT_EQ(Transcoded(lines[0]), damage.encoded_again) << added.out;
        for (std::size_t track = 0; track < damage.tracks.size(); ++track)
            EXPECT_THAT(lines[1 + track], HasSubstr(name + ": audio, ")) << added.out;
        Succeed("build " + project + " -o " + damage.name);
        EXPECT_THAT(Shell(std::string("lsdvd ") + damage.name + " 2>/dev/null"),
                    HasSubstr("Audio streams: 0" + std::to_string(damage.tracks.size())));
    }
}

// A recorder's clock that jumps an hour ahead for one picture, and back, or that jumps and stays jumped,
// leaves the film as long as its pictures, whether they are encoded again or kept, and in a capture longer
// than the end that a stream's length is measured from too: a disk with room for that and not for an hour
// takes it. So does a damaged stamp that moves a picture's showing time alone, by any amount either way,
// which a 33-bit clock counts round. The user is told where the time stamps jump. A container or a chroot
// may allow no file system of its own.
TEST_F(CommandTest, ATransportStreamWhoseClockJumpsIsAsLongAsItsPictures) {
    if (const std::optional<std::string> why_not = WhyNoFileSystemOfItsOwn()) GTEST_SKIP() << *why_not;
    struct Jump {
        const char* name;
        std::string arguments;
        double share;
        double seconds;
        bool stays;
        const char* told;
        StampsMoved moved = StampsMoved::Both;
    };
    const std::string h264 = Made("640x360:r=25", kH264, "ac3", "eng");
    // Null packets make the long files some megabytes long.
    const Jump jumps[] = {
        {"h264.ts", h264, 0.6, 3600, false,
         "1:00:00.00 ahead at 0:00:01.[0-9]+ and 1:00:00.00 back at 0:00:01.[0-9]+; "},
        {"mpeg2.ts", Made("720x576:r=25", kDVDVideo, "ac3", "eng"), 0.6, 3600, false,
         "1:00:00.00 ahead at 0:00:01.[0-9]+ and 1:00:00.00 back at 0:00:01.[0-9]+; "},
        {"h264-long.ts", Made("640x360:r=25", kH264, "ac3", "eng", "-muxrate 40M"), 0.3, 3600, true,
         "1:00:00.00 ahead at 0:00:00.[0-9]+; "},
        {"mpeg2-long.ts", Made("720x576:r=25", kDVDVideo, "ac3", "eng", "-muxrate 40M"), 0.3, -3600, true,
         "1:00:00.00 back at 0:00:00.[0-9]+; "},
        {"h264.ts", h264, 0.3, 3600, false,
         "(0:59:59.9|1:00:00.0)[0-9] ahead at 0:00:00.[0-9]+ and (0:59:59.9|1:00:00.0)[0-9] back at "
         "0:00:00.[0-9]+; ",
         StampsMoved::ShowingTime},
        {"h264.ts", h264, 0.3, 20 * 3600, false,
         "6:30:43.[0-9]+ back at 0:00:00.[0-9]+ and 6:30:43.[0-9]+ ahead at 0:00:00.[0-9]+; ",
         StampsMoved::ShowingTime},
        {"h264.ts", h264, 0.5, -36, false,
         "0:00:3(5.9|6.0)[0-9] back at 0:00:00.[0-9]+ and 0:00:3(5.9|6.0)[0-9] ahead at 0:00:00.[0-9]+; ",
         StampsMoved::ShowingTime},
        {"h264.ts", h264, 0.5, -3600, false,
         "(0:59:59.9|1:00:00.0)[0-9] back at 0:00:00.[0-9]+ and (0:59:59.9|1:00:00.0)[0-9] ahead at "
         "0:00:00.[0-9]+; ",
         StampsMoved::ShowingTime},
        {"h264.ts", h264, 0.5, -5 * 3600, false,
         "(4:59:59.9|5:00:00.0)[0-9] back at 0:00:00.[0-9]+ and (4:59:59.9|5:00:00.0)[0-9] ahead at "
         "0:00:00.[0-9]+; ",
         StampsMoved::ShowingTime},
    };
    for (const Jump& jump : jumps) {
        SCOPED_TRACE(std::string(jump.name) + " " + std::to_string(jump.seconds) + " s at " +
                     std::to_string(jump.share));
        const Bytes film = ReadFile(CachedMedia(jump.name, jump.arguments));
        WriteFile(folder_ / "jump.ts",
                  WithVideoStampedLater(film, jump.share, jump.seconds, jump.stays, jump.moved));
        Shell("rm -rf disk && mkdir disk");
        // A file system of its own, which a mount namespace keeps from everyone else.
        const ShellResult run =
            RunDeduva(folder_, "add disk/film.zr disk/jump.ts",
                      "unshare -rm sh -c 'mount -t tmpfs -o size=64m tmpfs disk && cp jump.ts disk/ && "
                      "\"$0\" \"$@\" && "
                      "\"$0\" build disk/film.zr -o disk/disc >/dev/null && lsdvd disk/disc 2>/dev/null'");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_THAT(run.out, testing::ContainsRegex(
                                 std::string("jump.ts: the time stamps of the video jump ") + jump.told));
        EXPECT_THAT(run.out, HasSubstr("Length: 00:00:02"));
    }
}

}  // namespace
}  // namespace test
