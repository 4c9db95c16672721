#pragma once

#include <string>

namespace CLI {
class App;
class ParseError;
}  // namespace CLI

namespace cli {

/// The one line that tells a wrong use of deduva that the argument parser found: the word that is no command
/// or option, the argument or value missing, an option given twice or with one it excludes, each named with
/// what the command takes. Empty for an error already in deduva's words, and for a call for help.
std::string WrongUsageWords(const CLI::App& app, const CLI::ParseError& error);

}  // namespace cli
