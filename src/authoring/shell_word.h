#pragma once

#include <string>

namespace authoring {

/// A path as a POSIX shell takes it as one word, for a command line that a refusal gives the user to run: in
/// single quotes unless it holds nothing that a shell reads otherwise.
std::string ShellWord(const std::string& path);

}  // namespace authoring
