/*
 * Builds a project's disc into a file or folder, or records it in a drive, and prints where it
 * went and how large it is. The parser fills one shared set of options, which the callback passes
 * to `Build`; that refuses combinations that cannot work and turns to `Record` when a device is
 * named. Both paths catch interrupts before they open the source, and both hide the progress
 * display before printing results.
 */
#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include "authoring/build_disc.h"
#include "authoring/console.h"
#include "authoring/project_to_build.h"
#include "cli/commands.h"
#include "core/util/string_printf.h"
#include "core/util/string_utils.h"

namespace cli {

using authoring::BuildDisc;
using authoring::CatchInterrupts;
using authoring::Console;
using authoring::ConsoleStatus;
using authoring::ConsoleTickler;
using authoring::EditDiscInPlace;
using authoring::IfOutputExists;
using authoring::ImageFileOf;
using authoring::OverCapacityWarning;
using authoring::ProjectToBuild;
using authoring::RecordDisc;
using authoring::RecordImage;

namespace {

struct BuildOptions {
    std::string source;
    // Once `Build` has made its first check, exactly one of `output` and `device` is filled.
    std::string output;
    std::string device;
    bool force = false;
    bool archive = false;
    bool edit_in_place = false;
};

bool HasExtension(const std::string& path, std::string_view extension) {
    // Looking for a dot or a slash keeps a dot in a folder's name from counting: in "a.iso/film"
    // the last match is the slash, so the answer is false. A path with neither gives npos, which
    // has to be ruled out before it is used as an index.
    const std::size_t dot = path.find_last_of("./");
    return dot != std::string::npos && path[dot] == '.' &&
           StringUtils::EqualNoCase(std::string_view(path).substr(dot + 1), extension);
}

/// In the decimal units by which blank discs are sold.
std::string FormatSize(std::int64_t bytes) {
    // For example, 4700000000 bytes are 4700 megabytes, which is not under 1000, so the text is
    // "4700000000 bytes (4.70 GB)".
    const double megabytes = static_cast<double>(bytes) / 1e6;
    const std::string rounded =
        megabytes < 1000 ? StringPrintf("%.1f MB", megabytes) : StringPrintf("%.2f GB", megabytes / 1000);
    return std::to_string(bytes) + " bytes (" + rounded + ")";
}

/// A film that a failed build marked is encoded again by every build that plays it, which the user is told.
void TellMarkedFilms(const ProjectToBuild& project) {
    for (const std::string& film : project.MarkedFilms())
        std::cout << film
                  << ": encoded again at a rate that fits, as a build that found it too fast for the "
                     "disc marked it\n";
}

/// The drive, a device node or a socket, by the path that the user gave.
void Record(const BuildOptions& options, Console& console) {
    const FileSpec source = FileFromArgument(options.source);
    const std::string drive = FileFromArgument(options.device).FullPath();

    CatchInterrupts();
    ConsoleStatus status(console);
    std::int64_t size = 0;
    if (HasExtension(options.source, "iso")) {
        size = RecordImage(source, drive, options.force, status);
    } else {
        // Declared before the project, which is given its address, so that it is destroyed after
        // it.
        ConsoleTickler menu_progress(console);
        const ProjectToBuild project(source, options.archive, &menu_progress);
        size = options.edit_in_place ? EditDiscInPlace(project.Root(), drive, status)
                                     : RecordDisc(project.Root(), drive, options.force, status);
        // Hidden here as well as after the branch, because the lines about films are printed
        // before that later call.
        console.HideProgress();
        TellMarkedFilms(project);
    }
    console.HideProgress();
    std::cout << drive << ": " << FormatSize(size) << '\n';
}

void Build(const BuildOptions& options, Console& console) {
    // The two are equal when both or neither is empty. The parser already refuses the pair, so
    // this mostly catches neither being given; an option given an empty value counts as not given.
    if (options.output.empty() == options.device.empty())
        throw CLI::ValidationError("Give either -o or --device");
    if (!options.device.empty()) {
        // This check and the next go by the source's name alone, so they refuse it before anything
        // is opened or the drive is touched.
        if (options.edit_in_place && HasExtension(options.source, "iso"))
            throw CLI::ValidationError("A finished image is recorded whole; --edit-in-place needs a project");
        if (HasExtension(options.source, "cue"))
            throw CLI::ValidationError("A Video CD's cue sheet is written with -o, not recorded");
        return Record(options, console);
    }
    const FileSpec output = FileFromArgument(options.output);

    CatchInterrupts();
    ConsoleStatus status(console);
    const FileSpec source = FileFromArgument(options.source);
    ConsoleTickler menu_progress(console);
    const ProjectToBuild project(source, options.archive, &menu_progress);
    // What opening the project converted in its sessions is read from their drafts, and never kept: a
    // build writes only its output.
    const std::int64_t size = BuildDisc(
        project.Root(), output, options.force ? IfOutputExists::Replace : IfOutputExists::Fail, status);

    console.HideProgress();
    TellMarkedFilms(project);
    std::cout << ImageFileOf(output).FullPath() << ": " << FormatSize(size) << '\n';
    // The warning comes once the disc is complete and changes nothing about the outcome: the
    // output stays and the command returns normally.
    const std::string warning = OverCapacityWarning(project.Root(), static_cast<std::uint64_t>(size));
    if (!warning.empty()) std::cout << "Warning: " << warning << '\n';
}

}  // namespace

void DeclareBuild(CLI::App& app, Console& console) {
    // The parser writes into these options and the callback reads them after this function has
    // returned, so the callback's copy of the pointer is what keeps them alive.
    const auto options = std::make_shared<BuildOptions>();
    CLI::App& command = *app.add_subcommand(
        "build", "Build a project's disc, as an image file or a folder, or record it on a disc in a drive");
    command
        .add_option("SOURCE", options->source,
                    "The project file, which is not changed, or with --device a finished image (.iso)")
        ->required();
    CLI::Option* output = command
                              .add_option("-o,--output", options->output,
                                          "An image file if it ends in .iso (a Video CD's: .cue or .bin), or "
                                          "else the folder for the disc")
                              ->option_text("OUT");
    CLI::Option* device =
        command.add_option("--device", options->device, "Record on the disc in this drive, such as /dev/sr0")
            ->option_text("PATH")
            ->excludes(output);
    CLI::Option* force = command.add_flag(
        "--force", options->force,
        "Replace earlier output, once the new disc is complete; erase a recorded rewritable disc");
    // With both ties in place, `Record` never has to weigh this flag against --force, and
    // `EditDiscInPlace` needs no such argument.
    command
        .add_flag("--edit-in-place", options->edit_in_place,
                  "Rewrite the DVD+RW in the drive, keeping the titles on it that the project still plays")
        ->needs(device)
        ->excludes(force);
    command.add_flag("--archive", options->archive, "Put an editable copy of the project on the disc");
    command.callback([options, &console] { Build(*options, console); });
}

}  // namespace cli
