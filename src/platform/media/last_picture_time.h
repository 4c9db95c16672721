#pragma once

#include <optional>
#include <string>

namespace platform::media {

/// Seconds from the container's start at which the last picture of the first video stream of the file at
/// `path` that a decoder takes is shown, by its packets, read to the last: where a picture's time steps back
/// or jumps beyond a gap that a title keeps, the pictures after it follow on, as a title's do. Nothing where
/// the file does not open or holds no such stream. Where the decoders lose pictures without a word, this
/// tells what they lost.
std::optional<double> LastPictureTime(const std::string& path);

}  // namespace platform::media
