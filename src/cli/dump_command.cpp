#include <iostream>

#include <CLI/CLI.hpp>

#include "authoring/failure.h"
#include "authoring/input_files.h"
#include "cli/commands.h"
#include "core/tree/av_tree.h"
#include "core/util/path_strings.h"
#include "core/util/string_utils.h"
#include "sessions/session_file_io.h"
#include "storage/files/file_spec.h"
#include "upgrade/project_file.h"

namespace cli {

using authoring::RequireReadable;
using authoring::WorkingOn;

namespace {

// Only a project's root has it; a session's has a version of another name.
constexpr char kProjectVersionKey[] = "VersionNumber";

/// Project files have the two forms that session files have. A project that cannot be read is refused as
/// every command refuses it.
std::unique_ptr<AVTreeMultiNode> ReadTree(const FileSpec& file) {
    RequireReadable(file);
    try {
        return ReadSessionTree(file);
    } catch (const DamagedSessionFile&) {
        if (StringUtils::EqualNoCase(file.Extension(), FileSuffix::kSessionFile.substr(1))) throw;
    }
    return std::unique_ptr<AVTreeMultiNode>(&ZREditorMacros::ReadProject(file).release()->AsTree());
}

/// A project is refused as every command that opens it refuses it, so that what is printed is what they read.
void RequireReadableProject(const FileSpec& file, const AVTreeMultiNode& tree) {
    if (tree.Lookup(kProjectVersionKey).ExistingNode()) ZREditorMacros::ReadProject(file);
}

void Dump(const FileSpec& file) {
    std::cout << *WorkingOn(file, [&] {
        std::unique_ptr<AVTreeMultiNode> tree = ReadTree(file);
        RequireReadableProject(file, *tree);
        return tree;
    }) << '\n';
}

}  // namespace

void DeclareDump(CLI::App& app) {
    const auto path = std::make_shared<std::string>();
    CLI::App& command = *app.add_subcommand("dump", "Print a project or session file as text");
    command.add_option("FILE", *path, "A .zr or .ses file")->required();
    command.callback([path] { Dump(FileFromArgument(*path)); });
}

}  // namespace cli
