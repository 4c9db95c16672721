#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

/// Where a session file's map has the VOBUs of a disc's VOB file, in sectors of the files that the session
/// names, laid end to end: the NAV packs of the video stream of each VOB, in order.
std::vector<std::uint32_t> MappedVOBUs(const std::string& session_file);

}  // namespace test
