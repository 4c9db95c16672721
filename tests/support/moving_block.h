#pragma once

#include <string>
#include <vector>

// Video in which each picture shows where it stands: picture n has a white block at a place of its own among
// 30 across a grey field, so that each field of a coded frame tells which picture it was taken from.
namespace test {

inline constexpr int kBlockPlaces = 30;

/// ffmpeg's arguments for `seconds` of 640 × 360 H.264 of the moving block at `rate` pictures a second.
std::string MovingBlockVideo(const std::string& rate, double seconds);

/// The place of the block, 0 to 29, in each field of every frame that ffmpeg decodes from `path`, top field
/// first; the frames are `width` × `height`, with the picture filling their width.
std::vector<int> BlockPlacesByField(const std::string& path, int width, int height);

/// `count` places that go on by one from `first`, as every picture in turn shows them.
std::vector<int> ConsecutivePlaces(int first, std::size_t count);

}  // namespace test
