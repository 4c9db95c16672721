/*
 * Plays a project as its disc would play while pressing a given list of keys, and prints each line
 * that the playing reports. The options' text is first turned into one `PlayRequest`, made of the
 * keys, a limit in milliseconds and a folder for pictures. `PlayProject` then passes it on with a
 * callback that writes the lines to standard output.
 */
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "authoring/chapter_time.h"
#include "authoring/console.h"
#include "authoring/play_project.h"
#include "cli/commands.h"

namespace cli {

using authoring::Console;
using authoring::PlayKey;
using authoring::PlayRequest;

namespace {

// In seconds: the 10:00 that the help of --until shows.
constexpr double kDefaultUntil = 10 * 60;

struct PlayOptions {
    std::string project;
    std::string keys;
    std::optional<std::string> until;
    std::optional<std::string> png;
};

std::vector<PlayKey> ParseKeys(const std::string& list) {
    std::vector<PlayKey> keys;
    // An empty list means no keys at all, and has to leave here because the loop would take it for
    // a missing name.
    if (list.empty()) return keys;
    std::string_view rest = list;
    for (;;) {
        const std::size_t comma = rest.find(',');
        // At the last name `comma` is npos, and `substr` then takes all that is left.
        const std::string name(rest.substr(0, comma));
        std::optional<PlayKey> key = authoring::PlayKeyNamed(name);
        // Tested before the lookup's result, so that a gap as in "menu,,enter" gets its own
        // message and not that of an unknown key.
        if (name.empty())
            throw CLI::ValidationError("--keys", "A key is missing between two commas or at an end");
        if (!key) throw CLI::ValidationError("Unknown key: " + name);
        keys.push_back(std::move(*key));
        // The loop ends when no comma is found, not when `rest` is empty. The trailing comma of
        // "menu," therefore brings one more round, whose empty name is refused.
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return keys;
}

/// The milliseconds of playing that `--until` allows.
std::uint64_t UntilOf(const PlayOptions& options) {
    double until = kDefaultUntil;
    if (options.until) {
        const std::optional<double> time = authoring::ParseTime(*options.until);
        if (!time)
            throw CLI::ValidationError("--until", "'" + *options.until + "' is not seconds, M:SS or H:MM:SS");
        until = *time;
    }
    // The cast cuts off the fraction, so adding a half first rounds to the nearest millisecond:
    // 0.0126 seconds become 12.6, then 13.1, then 13.
    return static_cast<std::uint64_t>(until * 1000 + 0.5);
}

void PlayProject(const PlayOptions& options, Console& /*console*/) {
    // Wrong keys and times are found before anything plays.
    PlayRequest request{.keys = ParseKeys(options.keys), .until_ms = UntilOf(options), .pictures = {}};
    const FileSpec project = FileFromArgument(options.project);
    // Without --png `pictures` stays empty.
    if (options.png) request.pictures = FileFromArgument(*options.png).FullPath();
    authoring::PlayProject(project, request, [](const std::string& line) { std::cout << line << '\n'; });
}

}  // namespace

void DeclarePlay(CLI::App& app, Console& console) {
    const auto options = std::make_shared<PlayOptions>();
    CLI::App& command = *app.add_subcommand(
        "play", "Play a project as its disc would play, from First Play, and print what happens");
    command.add_option("PROJECT", options->project, "The project file, which is not changed")->required();
    command
        .add_option("--keys", options->keys,
                    "Keys to press in order, separated by commas: " +
                        std::string("on, play, pause, stop, next, prev, menu, title, "
                                    "return, up, down, left, right, enter, button=N, "
                                    "audio, audio=N, subtitle, subtitle=N, subtitles"))
        ->option_text("LIST");
    command
        .add_option("--until", options->until,
                    "Stop after this much play, in seconds, M:SS or H:MM:SS (10:00)")
        ->option_text("TIME");
    command.add_option("--png", options->png, "Write the picture at each cell start and after each key here")
        ->option_text("FOLDER");
    command.callback([options, &console] { PlayProject(*options, console); });
}

}  // namespace cli
