#pragma once

#include <cstdint>
#include <string>

namespace test {

/// Opens the project file, shows the shapes of every menu at `contrast` over a clear background, compiles the
/// menus again and saves the project.
void CompileMenusAtContrast(const std::string& project_file, std::uint8_t contrast);

}  // namespace test
