/*
 * Describes sample media as ffmpeg argument strings and reads back what ffprobe reports of a file.
 * Nothing is encoded when the constants are set up: PathOf passes a medium's name and arguments to
 * CachedMedia, and Probe turns ffprobe's report into a map for tests to look up.
 */
#include "support/foreign_media.h"

#include <sstream>

#include "support/media.h"
#include "support/shell.h"

namespace test {
namespace {

// Both pieces end where a value must follow, so each medium goes on with its picture size or
// sample rate. They must stay above the media, because the constants of one file are initialised
// in the order they are written.
const std::string kPictures = "-f lavfi -i testsrc2=size=";
const std::string kTone = " -f lavfi -i sine=frequency=440:sample_rate=";

}  // namespace

const ForeignMedium kDvAvi{"dv.avi", kPictures + "720x480:rate=30000/1001" + kTone +
                                         "48000 -t 10 -c:v dvvideo -pix_fmt yuv411p -c:a pcm_s16le -ac 2"};
const ForeignMedium kH264Mkv{"h264.mkv", kPictures + "1280x720:rate=25" + kTone +
                                             "48000 -t 4 -c:v libx264 -preset veryfast -bf 2 -g 25 "
                                             "-pix_fmt yuv420p -c:a aac -ac 2"};
const ForeignMedium kMpeg4Mp4{"mpeg4.mp4", kPictures + "640x480:rate=24000/1001" + kTone +
                                               "48000 -t 3 -c:v mpeg4 -bf 2 -q:v 4 -c:a aac -ac 2"};
const ForeignMedium kMjpegMov{"mjpeg.mov",
                              kPictures + "320x240:rate=30" + kTone + "48000 -t 2 -c:v mjpeg -c:a pcm_s16be"};
const ForeignMedium kWmv2Wmv{
    "wmv2.wmv", kPictures + "320x240:rate=25" + kTone + "44100 -t 2 -c:v wmv2 -c:a wmav2 -b:a 128k"};
const ForeignMedium kVbrMp3{"vbr.mp3",
                            "-f lavfi -i sine=frequency=440:sample_rate=44100 -t 3 -c:a libmp3lame -q:a 4"};
const ForeignMedium kU8Wav{"u8.wav",
                           "-f lavfi -i sine=frequency=440:sample_rate=22050 -t 2 -ac 1 -c:a pcm_u8"};
// The target option picks the codecs and the container, so none are named here.
const ForeignMedium kDvdMpg{"dvd.mpg", kPictures + "720x480:rate=30000/1001" + kTone +
                                           "48000 -t 2 -target ntsc-dvd -aspect 4:3 -ac 2"};
const ForeignMedium kSurroundAc3{
    "surround.ac3",
    "-f lavfi -i anoisesrc=sample_rate=48000:amplitude=0.3:seed=1 -t 2 -filter:a aformat=channel_layouts=5.1 "
    "-c:a ac3 -b:a 384k"};

std::string PathOf(const ForeignMedium& medium) { return CachedMedia(medium.name, medium.arguments); }

std::map<std::string, std::string> Probe(const std::string& path, bool packets) {
    const std::string report = OutputOf("ffprobe -v error -of flat -show_format -show_streams " +
                                        std::string(packets ? "-show_packets " : "") + Quoted(path));
    std::map<std::string, std::string> values;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        // Only the first equals sign splits the line, so a value may hold others. The line
        // streams.stream.0.codec_name="h264" gives the key before the sign and the value h264.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string value = line.substr(equals + 1);
        // The length check keeps a lone quote from counting as both the opening and the closing
        // one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        values[line.substr(0, equals)] = value;
    }
    return values;
}

}  // namespace test
