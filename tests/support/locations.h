#pragma once

#include <string>

namespace test {

/// The absolute path of a file of the repository, such as "tools/schemagen".
std::string SourcePath(const std::string& relative);

/// The absolute path of a file of the build tree, such as "bin/deduva".
std::string BuildPath(const std::string& relative);

/// The absolute path of a file of the media that the tests make once and keep, such as "1234/clip.mpg".
std::string MediaPath(const std::string& relative);

}  // namespace test
