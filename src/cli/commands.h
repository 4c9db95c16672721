#pragma once

#include <string>

#include "storage/files/file_spec.h"

namespace CLI {
class App;
}

namespace authoring {
class Console;
}  // namespace authoring

namespace cli {

using authoring::Console;

// Each of these declares a subcommand with its options and its work, which reports a failure by throwing.
void DeclareAdd(CLI::App& app, Console& console);
void DeclareBuild(CLI::App& app, Console& console);
void DeclareMenu(CLI::App& app, Console& console);
void DeclareDump(CLI::App& app);
void DeclareRender(CLI::App& app);
void DeclarePlay(CLI::App& app, Console& console);

/// The file that an argument names, which may be relative to the working folder.
FileSpec FileFromArgument(const std::string& path);

}  // namespace cli
