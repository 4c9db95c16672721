#include "cli/usage_words.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "core/util/ascii.h"
#include "core/util/string_utils.h"

namespace cli {
namespace {

// The parser's errors of a value missing or too many, and of a switch given one, carry the option that
// they are about in their text alone, in forms such as "--type: 1 required TEXT missing" and "Could not
// convert: --force = maybe". What else they say, the options' own counts and ties tell.
constexpr std::string_view kMismatchSeparator = ": ";
constexpr std::string_view kConversion = "Could not convert: ";
constexpr std::string_view kConvertedValue = " = ";

/// The command that the error is about: the one that the user named, else deduva itself.
const CLI::App& CommandOf(const CLI::App& app) {
    const std::vector<CLI::App*> named = app.get_subcommands();
    return named.empty() ? app : *named.front();
}

std::string CommandName(const CLI::App& app, const CLI::App& command) {
    return &command == &app ? app.get_name() : app.get_name() + " " + command.get_name();
}

/// As the help shows it: "VIDEO", "--type", or "-o/--output".
std::string NameOf(const CLI::Option& option) {
    if (option.get_positional() && option.get_lnames().empty() && option.get_snames().empty())
        return option.get_name(true);
    std::vector<std::string> names;
    for (const std::string& name : option.get_snames()) names.push_back("-" + name);
    for (const std::string& name : option.get_lnames()) names.push_back("--" + name);
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : "/") + name;
    return joined;
}

bool IsHelp(const CLI::App& command, const CLI::Option& option) {
    return &option == command.get_help_ptr() || &option == command.get_help_all_ptr();
}

/// The command's arguments, and the options that it cannot do without: "PROJECT MENU -o OUT".
std::string Usage(const CLI::App& command) {
    std::vector<std::string> words;
    for (const CLI::Option* option : command.get_options()) {
        if (!option->get_positional() || IsHelp(command, *option)) continue;
        const bool many = option->get_items_expected_max() > 1;
        const std::string name = option->get_name(true) + (many ? "..." : "");
        words.push_back(option->get_required() ? name : "[" + name + "]");
    }
    for (const CLI::Option* option : command.get_options()) {
        if (option->get_positional() || !option->get_required()) continue;
        words.push_back("-" +
                        (option->get_snames().empty() ? "-" + option->get_lnames().front()
                                                      : option->get_snames().front()) +
                        " " + option->get_option_text());
    }
    std::string usage;
    for (const std::string& word : words) usage += (usage.empty() ? "" : " ") + word;
    return usage;
}

std::string OptionsOf(const CLI::App& command) {
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options())
        if (!option->get_positional() && !IsHelp(command, *option)) names.push_back(NameOf(*option));
    return StringUtils::ListOf(names);
}

/// What an option takes, as its help says: "TYPE: for a new project: dvd (the default), vcd or svcd".
std::string WhatItTakes(const CLI::Option& option) {
    std::string description = option.get_description();
    if (!description.empty()) description[0] = ascii::ToLower(description[0]);
    return option.get_option_text() + (description.empty() ? "" : ": " + description);
}

std::string Commands(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
        names.push_back(command->get_name());
    return StringUtils::ListOf(names);
}

const CLI::Option* OptionNamed(const CLI::App& app, const CLI::App& command, const std::string& name) {
    if (const CLI::Option* option = command.get_option_no_throw(name)) return option;
    return app.get_option_no_throw(name);
}

/// Where the first word is no command, the words that say so, and which there are; else nothing.
std::string UnknownCommandOf(const CLI::App& app) {
    if (!app.get_subcommands().empty()) return {};
    const std::vector<std::string> rest = app.remaining();
    if (rest.empty() || rest.front().starts_with('-')) return {};
    return rest.front() + " is not a command; the commands are " + Commands(app);
}

bool IsOptionWord(const std::string& word) { return word.size() > 1 && word.front() == '-'; }

/// A word that looks like an option and is none of the command's or of deduva's own.
std::string UnknownOptionOf(const CLI::App& app, const CLI::App& command) {
    for (const std::string& word : app.remaining(true)) {
        if (!IsOptionWord(word) || word == "--") continue;
        const std::string name = word.substr(0, word.find('='));
        if (OptionNamed(app, command, name) != nullptr) continue;
        const std::string options = OptionsOf(command);
        return name + " is not an option of " + CommandName(app, command) +
               (options.empty() ? "" : "; its options are " + options);
    }
    return {};
}

std::string ExtraArgumentsOf(const CLI::App& app, const CLI::App& command) {
    std::vector<std::string> extra;
    for (const std::string& word : app.remaining(true))
        if (!IsOptionWord(word)) extra.push_back(word);
    if (extra.empty()) return {};
    if (&command == &app) return UnknownCommandOf(app);
    return StringUtils::ListOf(extra) + (extra.size() == 1 ? " is" : " are") + " more than " +
           CommandName(app, command) + " takes: " + Usage(command);
}

std::string MissingOf(const CLI::App& app, const CLI::App& command) {
    if (&command == &app) return "A command is required; the commands are " + Commands(app);
    for (const CLI::Option* option : command.get_options()) {
        if (!option->get_required() || option->count() != 0) continue;
        return NameOf(*option) + " is missing: " + CommandName(app, command) + " takes " + Usage(command);
    }
    return {};
}

std::string TimesGiven(std::size_t count) { return count == 2 ? "twice" : std::to_string(count) + " times"; }

/// An option given without its value, or more often than it is taken.
std::string MismatchOf(const CLI::App& app, const CLI::App& command, std::string_view text) {
    const std::size_t colon = text.find(kMismatchSeparator);
    if (colon == std::string_view::npos) return {};
    const CLI::Option* option = OptionNamed(app, command, std::string(text.substr(0, colon)));
    if (option == nullptr) return {};
    // The parser takes an option that expects no value or one as one that takes one.
    const auto most = static_cast<std::size_t>(std::max(option->get_items_expected_max(), 1));
    if (option->count() > most)
        return NameOf(*option) + " is given " + TimesGiven(option->count()) + ", where it takes one " +
               option->get_option_text();
    return NameOf(*option) + " needs " + WhatItTakes(*option);
}

using OptionPair = std::pair<const CLI::Option*, const CLI::Option*>;
using OptionTies = std::set<CLI::Option*> (CLI::Option::*)() const;

/// The first option given, as the parser meets them, with one of its `ties` that is given or not as `given`
/// asks (an option given with one that it excludes, or without one that it needs), and that one.
std::optional<OptionPair> FirstTie(const CLI::App& command, OptionTies ties, bool given) {
    for (const CLI::Option* option : command.get_options()) {
        if (option->count() == 0) continue;
        for (const CLI::Option* other : (option->*ties)())
            if ((other->count() != 0) == given) return OptionPair(option, other);
    }
    return std::nullopt;
}

/// A switch given a value: "Could not convert: --force = maybe", or one of the parser's other forms of it.
std::string SwitchValueOf(const CLI::App& app, const CLI::App& command, std::string_view text) {
    std::string name;
    std::string value;
    if (text.starts_with(kConversion)) {
        text.remove_prefix(kConversion.size());
        const std::size_t at = text.find(kConvertedValue);
        name = std::string(text.substr(0, at));
        if (at != std::string_view::npos) value = std::string(text.substr(at + kConvertedValue.size()));
    } else {
        name = std::string(text.substr(0, text.find(':')));
    }
    const CLI::Option* option = OptionNamed(app, command, name);
    if (option == nullptr) return {};
    return NameOf(*option) + " takes no value" +
           (value.empty() ? "" : ", where it was given '" + value + "'");
}

}  // namespace

std::string WrongUsageWords(const CLI::App& app, const CLI::ParseError& error) {
    // A call for help or the version, and a refusal that a command's own checks have worded.
    if (dynamic_cast<const CLI::Success*>(&error) != nullptr ||
        dynamic_cast<const CLI::ValidationError*>(&error) != nullptr)
        return {};
    if (std::string unknown = UnknownCommandOf(app); !unknown.empty()) return unknown;
    const CLI::App& command = CommandOf(app);
    // An option that is none is named before what it leaves missing.
    if (std::string unknown = UnknownOptionOf(app, command); !unknown.empty()) return unknown;
    const std::string_view text = error.what();
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) return ExtraArgumentsOf(app, command);
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) return MissingOf(app, command);
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) return MismatchOf(app, command, text);
    if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr)
        return SwitchValueOf(app, command, text);
    if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr) {
        if (const auto pair = FirstTie(command, &CLI::Option::get_excludes, true))
            return NameOf(*pair->first) + " and " + NameOf(*pair->second) + " cannot be given together";
    }
    if (dynamic_cast<const CLI::RequiresError*>(&error) != nullptr) {
        if (const auto pair = FirstTie(command, &CLI::Option::get_needs, false)) {
            return NameOf(*pair->first) + " needs " + NameOf(*pair->second) + " " +
                   pair->second->get_option_text() + " beside it";
        }
    }
    return {};
}

}  // namespace cli
