#include "support/marked_media.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "support/media.h"
#include "support/shell.h"

namespace test {
namespace {

/// A flash or a picture's stripe is white; the picture under it is never near.
constexpr int kWhite = 180;
constexpr int kStripeWhite = 128;
/// Samples of a click stand out of the silence between clicks by far.
constexpr int kClickLevel = 3000;
constexpr int kSoundRate = 48000;
/// Clicks are a second apart: a sample this long after the last loud one starts a new click.
constexpr double kClickGap = 0.5;

/// The times that ffprobe gives each of the entries asked for; a missing one, as the last picture of an MPEG
/// stream may have, follows the one before by the step before that.
std::vector<double> Times(const std::string& path, const std::string& stream, const std::string& entry) {
    std::istringstream lines(OutputOf("ffprobe -v error -select_streams " + stream + " -show_entries " +
                                      entry + " -of csv=p=0 " + Quoted(path)));
    std::vector<double> times;
    std::string line;
    while (std::getline(lines, line)) {
        if (const std::size_t comma = line.find(','); comma != std::string::npos) line.resize(comma);
        if (line.empty()) continue;
        if (line != "N/A") {
            times.push_back(std::stod(line));
        } else {
            const std::size_t known = times.size();
            times.push_back(known == 0   ? 0.0
                            : known == 1 ? times.back()
                                         : 2 * times.back() - times[known - 2]);
        }
    }
    return times;
}

}  // namespace

// A flash lasts one picture: the first at or after the whole second, of a source of at most 33 pictures a
// second that runs for less than half a minute.
std::string MarkedPictures(const std::string& source) {
    std::string filter =
        source +
        ",drawbox=x=0:y=0:w=iw:h=ih/2:color=white:t=fill:enable='lt(mod(t+0.0005\\,1)\\,0.03)'"
        ",drawbox=x=0:y=ih*3/4:w=iw:h=ih/4:color=black:t=fill";
    for (int bit = 0; bit < kNumberBits; ++bit) {
        const std::string index = std::to_string(bit);
        filter += ",drawbox=x=" + index + "*iw/" + std::to_string(kNumberBits) + ":y=ih*3/4:w=iw/" +
                  std::to_string(kNumberBits) + ":h=ih/4:color=white:t=fill:enable='eq(mod(floor(n/pow(2\\," +
                  index + "))\\,2)\\,1)'";
    }
    return filter;
}

std::string MarkedSound(int rate, double seconds) {
    std::ostringstream source;
    source << "aevalsrc='if(lt(mod(t\\,1)\\,0.01)\\,0.8*sin(2*PI*1000*t)\\,0)':s=" << rate
           << ":d=" << seconds;
    return source.str();
}

int MarkedNumber(const std::function<int(double x, double y)>& luma) {
    constexpr double kStripeRow = 7.0 / 8;
    int number = 0;
    for (int bit = 0; bit < kNumberBits; ++bit) {
        if (luma((bit + 0.5) / kNumberBits, kStripeRow) > kStripeWhite) number |= 1 << bit;
    }
    return number;
}

Marks ReadMarks(const std::string& path) {
    Marks marks;
    // One grey value for the flash, then one for each stripe: each picture as one row of pixels.
    constexpr int kRow = 1 + kNumberBits;
    const Bytes rows = FfmpegOutput(
        path,
        "-vsync passthrough -enc_time_base 1:90000 -filter_complex '[0:v:0]split[a][b];"
        "[a]crop=iw:ih/4:0:ih/8,scale=1:1:flags=area[f];"
        "[b]crop=iw:ih/16:0:ih*13/16,scale=" +
            std::to_string(kNumberBits) + ":1:flags=area[s];[f][s]hstack,format=gray' -f rawvideo");
    const std::vector<double> times = Times(path, "v:0", "frame=best_effort_timestamp_time");
    bool flashing = false;
    for (std::size_t picture = 0; picture * kRow < rows.size() && picture < times.size(); ++picture) {
        const std::uint8_t* row = &rows[picture * kRow];
        if (row[0] > kWhite && !flashing) marks.flashes.push_back(times[picture]);
        flashing = row[0] > kWhite;
        marks.pictures.push_back(
            MarkedNumber([&](double x, double) { return row[1 + static_cast<int>(x * kNumberBits)]; }));
        marks.times.push_back(times[picture]);
    }

    const std::vector<double> starts = Times(path, "a:0", "stream=start_time");
    const double start = starts.empty() ? 0.0 : starts.front();
    const Bytes sound =
        FfmpegOutput(path, "-map 0:a:0 -ac 1 -ar " + std::to_string(kSoundRate) + " -f s16le");
    std::int64_t last_loud = -kSoundRate;
    for (std::size_t at = 0; at + 1 < sound.size(); at += 2) {
        const auto sample = static_cast<std::int16_t>(sound[at] | sound[at + 1] << 8);
        if (std::abs(sample) < kClickLevel) continue;
        const auto index = static_cast<std::int64_t>(at / 2);
        if (index - last_loud > kClickGap * kSoundRate)
            marks.clicks.push_back(start + double(index) / kSoundRate);
        last_loud = index;
    }
    return marks;
}

}  // namespace test
