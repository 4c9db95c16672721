#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

/// Opens the project file, shows the shapes of every menu at `contrast` over a clear background, compiles the
/// menus again and saves the project.
void CompileMenusAtContrast(const std::string& project_file, std::uint8_t contrast);

/// The names of the project file's menu pages, in the project's order.
std::vector<std::string> MenuPageNames(const std::string& project_file);

}  // namespace test
