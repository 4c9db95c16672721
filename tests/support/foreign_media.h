#pragma once

#include <map>
#include <string>

// Media in the formats that the engine reads through FFmpeg's libraries, made by ffmpeg and cached in the
// build tree (see `CachedMedia`), and what ffprobe says of them.
namespace test {

struct ForeignMedium {
    std::string name;
    std::string arguments;
};

/// DV 720×480 at 30000/1001 with 48 kHz stereo PCM, 10 s, in AVI.
extern const ForeignMedium kDvAvi;
/// H.264 1280×720 at 25 frames a second, with 2 B pictures and a key frame each second, and AAC; 4 s.
extern const ForeignMedium kH264Mkv;
/// MPEG-4 part 2, 640×480 at 24000/1001, with B pictures, and AAC.
extern const ForeignMedium kMpeg4Mp4;
/// Motion JPEG 320×240 at 30 frames a second, with big-endian PCM.
extern const ForeignMedium kMjpegMov;
extern const ForeignMedium kWmv2Wmv;
/// Variable-rate MP3 at 44.1 kHz.
extern const ForeignMedium kVbrMp3;
/// Mono 8-bit PCM at 22,050 Hz.
extern const ForeignMedium kU8Wav;
/// A DVD program stream: MPEG-2 video and AC-3.
extern const ForeignMedium kDvdMpg;
/// 5.1 AC-3 at 48 kHz, 2 s.
extern const ForeignMedium kSurroundAc3;

/// The path of the cached medium.
std::string PathOf(const ForeignMedium& medium);

/// ffprobe's flat report of `-show_format -show_streams` (and `-show_packets` when asked): keys such as
/// "format.format_name" and "streams.stream.0.codec_name", values without their quotes.
std::map<std::string, std::string> Probe(const std::string& path, bool packets = false);

}  // namespace test
