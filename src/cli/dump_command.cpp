/*
 * Prints a project or session file to standard output as the text that `TreeText` makes of it,
 * holding the path in shared storage until the callback runs.
 */
#include <iostream>

#include <CLI/CLI.hpp>

#include "authoring/tree_text.h"
#include "cli/commands.h"

namespace cli {

using authoring::TreeText;

void DeclareDump(CLI::App& app) {
    const auto path = std::make_shared<std::string>();
    CLI::App& command = *app.add_subcommand("dump", "Print a project or session file as text");
    command.add_option("FILE", *path, "A .zr or .ses file")->required();
    command.callback([path] { std::cout << TreeText(FileFromArgument(*path)) << '\n'; });
}

}  // namespace cli
