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
    text.replace(text.find(from), from.size(), to);
    return text;
}

std::string RawNoise(int width, int height, const std::string& rate) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    return CachedMedia("noise_" + size + ".bgr", "-f lavfi -i testsrc2=s=" + size + ":r=" + rate +
                                                     ":d=3,noise=alls=20:allf=t -f rawvideo -pix_fmt bgr24");
}

std::string RawTone() {
    return CachedMedia("tone_44100.s16",
                       "-f lavfi -i sine=f=1000:r=44100:d=1 -ac 2 -f s16le -acodec pcm_s16le");
}

std::string Probe(const std::string& file, const std::string& entries) {
    return OutputOf("ffprobe -v error -show_entries " + entries + " -of default=nw=1:nk=1 " + Quoted(file));
}

double LowestBufferLevel(const std::string& file, double rate, double buffer_bits, double fps) {
    std::istringstream sizes(Probe(file, "packet=size"));
    double level = buffer_bits, lowest = buffer_bits;
    for (double bytes = 0; sizes >> bytes;) {
        level -= 8 * bytes;
        lowest = std::min(lowest, level);
        level = std::min(buffer_bits, level + rate / fps);
    }
    return lowest;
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
