#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/authoring/build_disc.h"
#include "cli/authoring/project.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "core/util/string_printf.h"

namespace cli {
namespace {

struct BuildOptions {
    std::string project;
    std::string output;
    bool force = false;
};

/// In the decimal units by which blank discs are sold.
std::string FormatSize(std::int64_t bytes) {
    const double megabytes = static_cast<double>(bytes) / 1e6;
    const std::string rounded =
        megabytes < 1000 ? StringPrintf("%.1f MB", megabytes) : StringPrintf("%.2f GB", megabytes / 1000);
    return std::to_string(bytes) + " bytes (" + rounded + ")";
}

void Build(const BuildOptions& options, Console& console) {
    const FileSpec output = FileFromArgument(options.output);

    CatchInterrupts();
    ConsoleStatus status(console);
    const Project project(FileFromArgument(options.project), Project::IfMissing::Fail);
    const std::int64_t size = BuildDisc(
        project.Root(), output, options.force ? IfOutputExists::Replace : IfOutputExists::Fail, status);

    console.HideProgress();
    std::cout << ImageFileOf(output).FullPath() << ": " << FormatSize(size) << '\n';
}

}  // namespace

void DeclareBuild(CLI::App& app, Console& console) {
    const auto options = std::make_shared<BuildOptions>();
    CLI::App& command = *app.add_subcommand("build", "Build a project's disc, as an image file or a folder");
    command.add_option("PROJECT", options->project, "The project file, which is not changed")->required();
    command
        .add_option(
            "-o,--output", options->output,
            "An image file if it ends in .iso (a Video CD's: .cue or .bin), or else the folder for the disc")
        ->required()
        ->option_text("OUT");
    command.add_flag("--force", options->force, "Replace earlier output, once the new disc is complete");
    command.callback([options, &console] { Build(*options, console); });
}

}  // namespace cli
