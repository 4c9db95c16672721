/*
 * Runs a command through the shell, catching both outputs in files of a temporary folder that are
 * read back once it ends.
 */
#include "support/shell.h"

#include <sys/wait.h>

#include <cstdlib>
#include <stdexcept>

#include "support/files.h"

namespace test {

ShellResult RunShell(const std::string& command) {
    const TempDir capture;
    const std::string out = capture / "out";
    const std::string err = capture / "err";
    // The newline ends a comment or here-document at the command's end, which would otherwise
    // swallow the parenthesis.
    const std::string redirected = "(" + command + "\n) </dev/null >" + Quoted(out) + " 2>" + Quoted(err);
    const int status = std::system(redirected.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadTextFile(out),
            ReadTextFile(err)};
}

std::string OutputOf(const std::string& command) {
    ShellResult result = RunShell(command);
    if (result.status != 0) {
        throw std::runtime_error(command + " exited with " + std::to_string(result.status) + ":\n" +
                                 result.err);
    }
    return std::move(result.out);
}

std::string Quoted(const std::string& text) {
    std::string word = "'";
    // A quote closes the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

}  // namespace test
