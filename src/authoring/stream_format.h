#pragma once

#include <string>

namespace Stream {
class StreamInfoEditor;
}

namespace authoring {

/// "MPEG-2 720x576 PAL 4:3" or "AC-3 48000 Hz 2 channels". It says all that a title set declares about a
/// stream, so streams with the same text can take the same place in one.
std::string DescribeFormat(const Stream::StreamInfoEditor& info);

}  // namespace authoring
