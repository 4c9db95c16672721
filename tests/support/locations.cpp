/*
 * Joins relative paths to roots that the build defines, which must be string literals for "/" to
 * attach.
 */
#include "support/locations.h"

namespace test {

std::string SourcePath(const std::string& relative) { return DEDUVA_SOURCE_DIR "/" + relative; }

std::string BuildPath(const std::string& relative) { return DEDUVA_BUILD_DIR "/" + relative; }

std::string MediaPath(const std::string& relative) { return DEDUVA_TEST_MEDIA_DIR "/" + relative; }

}  // namespace test
