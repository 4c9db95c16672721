#include "support/moving_block.h"

#include <cmath>
#include <stdexcept>

#include "support/media.h"

namespace test {
namespace {

// Of the 640 columns of the source: the first place, the step from one to the next, the block's width.
constexpr int kSourceWidth = 640, kFirst = 16, kStep = 20, kBlock = 12;
constexpr int kBright = 160;

/// The place of the block on a line of `width` pixels of the picture numbered `picture`.
int PlaceOnLine(const std::uint8_t* line, int width, std::size_t picture) {
    int sum = 0, bright = 0;
    for (int x = 0; x < width; ++x) {
        if (line[x] > kBright) {
            sum += x;
            ++bright;
        }
    }
    if (bright == 0) throw std::runtime_error("no block in picture " + std::to_string(picture));
    const double left = double(sum) / bright * kSourceWidth / width - kFirst - (kBlock - 1) / 2.0;
    return int(std::lround(left / kStep)) % kBlockPlaces;
}

}  // namespace

std::string MovingBlockVideo(const std::string& rate, double seconds) {
    return "-f lavfi -i \"color=c=0x505050:s=640x360:d=" + std::to_string(seconds) + ":r=" + rate +
           ",geq=lum='if(between(X-" + std::to_string(kFirst) + "-" + std::to_string(kStep) + "*mod(N," +
           std::to_string(kBlockPlaces) + "),0," + std::to_string(kBlock - 1) +
           "),235,80)':cb=128:cr=128\" -c:v libx264 -preset veryfast -pix_fmt yuv420p";
}

std::string MovingBlockFields(int width, int height, const std::string& field_rate, bool top_first,
                              const std::string& sar, double seconds) {
    // The block is drawn across 640 columns and stretched to the width; each pair of pictures becomes the
    // two fields of a frame, which the output's filters mark so that the coder and the container say so.
    const std::string order = top_first ? "top" : "bottom";
    return "-f lavfi -i \"color=c=0x505050:s=640x" + std::to_string(height) +
           ":d=" + std::to_string(seconds) + ":r=" + field_rate + ",geq=lum='if(between(X-" +
           std::to_string(kFirst) + "-" + std::to_string(kStep) + "*mod(N," + std::to_string(kBlockPlaces) +
           "),0," + std::to_string(kBlock - 1) +
           "),235,80)':cb=128:cr=128\" -vf scale=" + std::to_string(width) + ":" + std::to_string(height) +
           ",tinterlace=mode=interleave_" + order + ",setfield=" + (top_first ? "tff" : "bff") +
           ",setsar=" + sar;
}

std::vector<int> BlockPlacesInFieldOrder(const std::string& path, int width, int height) {
    const Bytes fields = FfmpegOutput(path, "-vf separatefields -f rawvideo -pix_fmt gray");
    const int rows = height / 2;
    const std::size_t size = std::size_t(width) * rows;
    std::vector<int> places;
    for (std::size_t field = 0; field < fields.size() / size; ++field)
        places.push_back(
            PlaceOnLine(fields.data() + field * size + std::size_t(rows / 2) * width, width, field));
    return places;
}

std::vector<int> BlockPlacesByField(const std::string& path, int width, int height) {
    const Bytes frames = FfmpegOutput(path, "-f rawvideo -pix_fmt gray");
    const std::size_t size = std::size_t(width) * height;
    std::vector<int> places;
    for (std::size_t frame = 0; frame < frames.size() / size; ++frame) {
        // A line of the top field, then one of the bottom field.
        for (const int row : {height / 2, height / 2 + 1})
            places.push_back(
                PlaceOnLine(frames.data() + frame * size + std::size_t(row) * width, width, frame));
    }
    return places;
}

std::vector<int> ConsecutivePlaces(int first, std::size_t count) {
    std::vector<int> places(count);
    for (std::size_t at = 0; at < count; ++at) places[at] = int((first + at) % kBlockPlaces);
    return places;
}

}  // namespace test
