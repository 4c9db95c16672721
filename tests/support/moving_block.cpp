#include "support/moving_block.h"

#include <cmath>
#include <stdexcept>

#include "support/media.h"

namespace test {
namespace {

// Of the 640 columns of the source: the first place, the step from one to the next, the block's width.
constexpr int kSourceWidth = 640, kFirst = 16, kStep = 20, kBlock = 12;
constexpr int kBright = 160;

}  // namespace

std::string MovingBlockVideo(const std::string& rate, double seconds) {
    return "-f lavfi -i \"color=c=0x505050:s=640x360:d=" + std::to_string(seconds) + ":r=" + rate +
           ",geq=lum='if(between(X-" + std::to_string(kFirst) + "-" + std::to_string(kStep) + "*mod(N," +
           std::to_string(kBlockPlaces) + "),0," + std::to_string(kBlock - 1) +
           "),235,80)':cb=128:cr=128\" -c:v libx264 -preset veryfast -pix_fmt yuv420p";
}

std::vector<int> BlockPlacesByField(const std::string& path, int width, int height) {
    const Bytes frames = FfmpegOutput(path, "-f rawvideo -pix_fmt gray");
    const std::size_t size = std::size_t(width) * height;
    std::vector<int> places;
    for (std::size_t frame = 0; frame < frames.size() / size; ++frame) {
        // A line of the top field, then one of the bottom field.
        for (const int row : {height / 2, height / 2 + 1}) {
            const std::uint8_t* line = frames.data() + frame * size + std::size_t(row) * width;
            int sum = 0, bright = 0;
            for (int x = 0; x < width; ++x) {
                if (line[x] > kBright) {
                    sum += x;
                    ++bright;
                }
            }
            if (bright == 0) throw std::runtime_error("no block in frame " + std::to_string(frame));
            const double left = double(sum) / bright * kSourceWidth / width - kFirst - (kBlock - 1) / 2.0;
            places.push_back(int(std::lround(left / kStep)) % kBlockPlaces);
        }
    }
    return places;
}

std::vector<int> ConsecutivePlaces(int first, std::size_t count) {
    std::vector<int> places(count);
    for (std::size_t at = 0; at < count; ++at) places[at] = int((first + at) % kBlockPlaces);
    return places;
}

}  // namespace test
