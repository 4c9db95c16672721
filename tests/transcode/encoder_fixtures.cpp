/*
 * Makes the raw inputs of the encoder tests through CachedMedia and measures finished files
 * through ffprobe. The measuring functions read Probe's bare values token by token.
 * LowestBufferLevel goes further and replays a decoder's buffer from the picture sizes.
 */
#include "transcode/encoder_fixtures.h"

#include <algorithm>
#include <sstream>

#include "support/files.h"
#include "support/media.h"
#include "support/shell.h"
#include "transcode/encoder_client/vidurer_host_services.h"

namespace test {

std::string ShippedPresetPath(const std::string& name) {
    return VidurerHostServices::GetSystemPresetFolder().FullPath() + "/Internal/" + name + ".preset";
}

std::string ShippedPreset(const std::string& name) { return ReadTextFile(ShippedPresetPath(name)); }

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // `from` must occur in the text: otherwise find gives npos and replace throws
    // std::out_of_range, so a test cannot go on with an unchanged preset.
    text.replace(text.find(from), from.size(), to);
    return text;
}

std::string RawNoise(int width, int height, const std::string& rate) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // The cached name carries the size but not the rate, so callers keep to one rate for a size.
    return CachedMedia("noise_" + size + ".bgr", "-f lavfi -i testsrc2=s=" + size + ":r=" + rate +
                                                     ":d=3,noise=alls=20:allf=t -f rawvideo -pix_fmt bgr24");
}

std::string RawGrey(int width, int height, const std::string& rate) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    return CachedMedia("grey_" + size + ".bgr", "-f lavfi -i color=c=gray:s=" + size + ":r=" + rate +
                                                    ":d=3 -f rawvideo -pix_fmt bgr24");
}

std::string RawTone() {
    return CachedMedia("tone_44100.s16",
                       "-f lavfi -i sine=f=1000:r=44100:d=1 -ac 2 -f s16le -acodec pcm_s16le");
}

std::string Probe(const std::string& file, const std::string& entries) {
    // nw=1 and nk=1 drop the section lines and the keys. `entries` goes in unquoted, so further
    // options can follow it.
    return OutputOf("ffprobe -v error -show_entries " + entries + " -of default=nw=1:nk=1 " + Quoted(file));
}

namespace {

// Of the first picture header: 10 bits of temporal reference and 3 of coding type come before it.
double FirstVbvDelaySeconds(const std::string& file) {
    const Bytes bytes = ReadFile(file);
    constexpr std::uint8_t kPictureStart[] = {0, 0, 1, 0};
    const auto header =
        std::search(bytes.begin(), bytes.end(), std::begin(kPictureStart), std::end(kPictureStart));
    // Also covers a file without a picture header, where the distance is 0.
    if (bytes.end() - header < 8) return 0;
    const auto* at = &*header + 4;
    // The delay's 16 bits lie across three bytes as 3, 8 and 5 bits. It counts a 90 kHz clock:
    // 45,000 ticks are half a second.
    const int ticks = (at[1] & 0x07) << 13 | at[2] << 5 | at[3] >> 3;
    return ticks / 90'000.0;
}

}  // namespace

double LowestBufferLevel(const std::string& file, double rate, double buffer_bits, double fps,
                         bool constant_rate) {
    std::istringstream sizes(Probe(file, "packet=size"));
    double level = constant_rate ? std::min(buffer_bits, rate * FirstVbvDelaySeconds(file)) : buffer_bits;
    double lowest = level;
    for (double bytes = 0; sizes >> bytes;) {
        level -= 8 * bytes;
        // Taken before the refill, when the buffer is emptiest; a negative result means that a
        // picture was not all there when it was due.
        lowest = std::min(lowest, level);
        level = std::min(buffer_bits, level + rate / fps);
    }
    return lowest;
}

double CodedRate(const std::string& file, double fps) {
    std::istringstream sizes(Probe(file, "packet=size"));
    double bits = 0;
    int pictures = 0;
    for (double bytes = 0; sizes >> bytes; ++pictures) bits += 8 * bytes;
    return pictures == 0 ? 0 : bits * fps / pictures;
}

std::vector<int> IntraFrames(const std::string& file) {
    std::vector<int> frames;
    std::istringstream types(Probe(file, "frame=pict_type"));
    int index = 0;
    for (std::string type; types >> type; ++index) {
        if (type == "I") frames.push_back(index);
    }
    return frames;
}

}  // namespace test
