#pragma once

#include <stdexcept>
#include <string>

class FileSpec;

namespace cli {

/// A failure as the user reads it: "/films/clip.mpg: File not found".
class Failure : public std::runtime_error {
public:
    Failure(const FileSpec& file, const std::string& text);
};

/// The text of any exception of the engine, on one line.
std::string Describe(const std::exception& error);

bool IsCancellation(const std::exception& error);

/// Called while `error` is being handled. Passes a cancellation or a `Failure` on, and turns anything else
/// into a `Failure` of the file that it names, or else of `file`.
[[noreturn]] void RethrowAsFailure(const std::exception& error, const FileSpec& file);

/// Runs a step of the work on `file`, so that whatever goes wrong names a file.
template <class Step>
auto WorkingOn(const FileSpec& file, Step step) {
    try {
        return step();
    } catch (const std::exception& error) {
        RethrowAsFailure(error, file);
    }
}

}  // namespace cli
