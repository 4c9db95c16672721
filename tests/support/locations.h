#pragma once

#include <string>

namespace test {

/// The absolute path of a file of the repository, such as "tools/schemagen".
std::string SourcePath(const std::string& relative);

/// The absolute path of a file of the build tree, such as "bin/deduva".
std::string BuildPath(const std::string& relative);

}  // namespace test
