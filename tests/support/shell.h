#pragma once

#include <string>

// Runs the independent programs that tests compare the engine with.
namespace test {

struct ShellResult {
    int status = 0;  ///< The exit status, or 128 plus the number of the signal that ended the command.
    std::string out;
    std::string err;
};

ShellResult RunShell(const std::string& command);

/// The standard output of a command that has to succeed. Otherwise throws with its standard error.
std::string OutputOf(const std::string& command);

/// `text` as one word of a command.
std::string Quoted(const std::string& text);

}  // namespace test
