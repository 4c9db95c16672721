#pragma once

#include <map>
#include <set>
#include <string>

/// Names of session-file entries of a project.
using SessionNames = std::set<std::string>;
/// From the old name of an entry to its new one.
using SessionNameMap = std::map<std::string, std::string>;
