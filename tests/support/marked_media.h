#pragma once

#include <functional>
#include <string>
#include <vector>

// Media that show when each picture and each sound is played: a white flash over the top half of the picture
// and a 1 kHz click at every whole second, and each picture's number in stripes, so that sync, repeated and
// skipped pictures can be measured in what the engine makes of them.
namespace test {

/// ffmpeg's filter that marks the pictures of `source`, a chain of lavfi video filters such as
/// "testsrc2=s=640x352:r=25:d=6". The number is that of the picture in the source's order, in
/// `kNumberBits` white stripes across the bottom quarter, the lowest bit on the left.
std::string MarkedPictures(const std::string& source);
/// ffmpeg's lavfi source of the clicks, at `rate` samples a second, for `seconds`.
std::string MarkedSound(int rate, double seconds);
inline constexpr int kNumberBits = 10;

/// The number that a marked picture shows, from its luma at fractions of its width and height.
int MarkedNumber(const std::function<int(double x, double y)>& luma);

/// What ffmpeg finds in a marked medium, in seconds of its own clock.
struct Marks {
    std::vector<double> flashes;  ///< When each flash starts.
    std::vector<double> clicks;   ///< When each click starts.
    std::vector<int> pictures;    ///< The number that each picture shows, in order.
    std::vector<double> times;    ///< When each of them is shown.
};
Marks ReadMarks(const std::string& path);

}  // namespace test
