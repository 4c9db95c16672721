#include <csignal>
#include <exception>
#include <filesystem>
#include <iostream>

#include <CLI/CLI.hpp>

#include "authoring/console.h"
#include "authoring/failure.h"
#include "authoring/unattended_host.h"
#include "cli/commands.h"
#include "cli/usage_words.h"

namespace cli {

using authoring::Console;
using authoring::DescribeWithFile;
using authoring::Interrupted;
using authoring::InterruptingSignal;
using authoring::IsCancellation;

namespace {

enum ExitStatus { kSuccess = 0, kFailure = 1, kWrongUsage = 2 };

/// As a shell reports a command that the signal ended: 130 after Ctrl-C, 143 after a request to terminate.
constexpr int kKilledBySignal = 128;

constexpr char kExample[] = R"(Example:
  deduva add film.zr movie.mpg --chapters 5:00,12:30
  deduva menu film.zr
  deduva build film.zr -o film.iso)";

void DeclareCommands(CLI::App& app, Console& console) {
    app.set_version_flag("--version", "deduva " DEDUVA_VERSION);
    app.add_flag_callback(
        "-v,--verbose", [&console] { console.ShowDiagnostics(); }, "Show the engine's trace lines");
    app.footer(kExample);
    app.require_subcommand(1);
    // A wrong use is one line, like a failure.
    app.failure_message([](const CLI::App*, const CLI::Error& error) {
        return std::string("deduva: ") + error.what() + "\n";
    });
    app.fallthrough();

    DeclareAdd(app, console);
    DeclareMenu(app, console);
    DeclareBuild(app, console);
    DeclareDump(app);
    DeclareRender(app);
    DeclarePlay(app, console);
}

int Run(int argc, char** argv) {
    Console console;
    CLI::App app("Authors DVD-Video discs from MPEG video and audio files.", "deduva");
    try {
        DeclareCommands(app, console);
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (const std::string words = WrongUsageWords(app, error); !words.empty()) {
            app.exit(CLI::ValidationError(words));
            return kWrongUsage;
        }
        return app.exit(error) == 0 ? kSuccess : kWrongUsage;
    } catch (const std::exception& error) {
        // A question that the console has declined cancels too, but that is a failure.
        const bool cancelled = IsCancellation(error);
        console.Report(cancelled ? "Cancelled" : DescribeWithFile(error));
        return cancelled && Interrupted() ? kKilledBySignal + InterruptingSignal() : kFailure;
    }

    if (std::cout.flush()) return kSuccess;
    console.Report("The standard output cannot be written");
    return kFailure;
}

}  // namespace

FileSpec FileFromArgument(const std::string& path) {
    if (path.empty()) throw CLI::ValidationError("A file name is empty");

    // The engine resolves ".." on the text alone, which goes astray after a symbolic link.
    const std::filesystem::path absolute = std::filesystem::absolute(path);
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(absolute.parent_path(), error);
    return authoring::FileNamed((error ? absolute : folder / absolute.filename()).string());
}

}  // namespace cli

int main(int argc, char** argv) {
    // A write past the limit on file sizes is then a failure like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // The composition root chooses the decoders that every task reads other formats through.
    const authoring::UnattendedHost host;
    return cli::Run(argc, argv);
}
