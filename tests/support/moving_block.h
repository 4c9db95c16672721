#pragma once

#include <string>
#include <vector>

// Video in which each picture shows where it stands: picture n has a white block at a place of its own among
// 30 across a grey field, so that each field of a coded frame tells which picture it was taken from.
namespace test {

inline constexpr int kBlockPlaces = 30;

/// ffmpeg's arguments for `seconds` of 640 × 360 H.264 of the moving block at `rate` pictures a second.
std::string MovingBlockVideo(const std::string& rate, double seconds);

/// ffmpeg's input and output filters (without a coding) for `seconds` of `width` × `height` interlaced video
/// whose fields are the pictures of the moving block at `field_rate` in turn, the top or the bottom field
/// shot first, each pixel `sar` as wide as it is high (such as "10/11").
std::string MovingBlockFields(int width, int height, const std::string& field_rate, bool top_first,
                              const std::string& sar, double seconds);

/// The place of the block in each field of `path`, in the order in which its frames say that their fields
/// are shown; the frames are `width` × `height`, with the picture filling their width.
std::vector<int> BlockPlacesInFieldOrder(const std::string& path, int width, int height);

/// The place of the block, 0 to 29, in each field of every frame that ffmpeg decodes from `path`, top field
/// first; the frames are `width` × `height`, with the picture filling their width.
std::vector<int> BlockPlacesByField(const std::string& path, int width, int height);

/// `count` places that go on by one from `first`, as every picture in turn shows them.
std::vector<int> ConsecutivePlaces(int first, std::size_t count);

}  // namespace test
