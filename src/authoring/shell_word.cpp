/*
 * Returns a path unchanged if it holds only letters, digits and a few harmless signs, and
 * single-quoted otherwise.
 */
#include "authoring/shell_word.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace authoring {

std::string ShellWord(const std::string& path) {
    const bool plain = std::ranges::all_of(path, [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               std::string_view("/._-+,:@%").find(c) != std::string_view::npos;
    });
    // An empty path passes the test above, but unquoted it would vanish from the command line.
    if (plain && !path.empty()) return path;
    std::string quoted = "'";
    // A quote cannot stand inside single quotes, so each one closes them, adds an escaped quote
    // and reopens them: a'b becomes 'a'\''b'.
    for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace authoring
