#pragma once

// FFmpeg's libraries keep one log for the whole process. Its one owner is here: what they say goes to the
// engine's diagnostics, and only as much of it as the engine asks for. Until it asks, they say nothing.

namespace platform::ffmpeg {

/// How much of the libraries' log reaches the diagnostics.
enum class LibraryLog {
    Silent,
    Errors,
    Warnings,
    Notes,  ///< Everything that the libraries would print by themselves.
};

/// Takes the libraries' log over, once for the process; every way into the libraries calls it first.
void OwnLibraryLog();

void SetLibraryLog(LibraryLog level);

/// For a process forked from one with threads, where a lock may be held for good: the libraries' log is
/// turned off without taking one.
void SilenceLibraryLogInChild();

/// Counts the lines of error level that the libraries log on this thread while it lives, whatever of them
/// reaches the diagnostics. A decoder that reads past the end of a picture cut short says so only there,
/// and gives the part it decoded as a whole picture.
class ErrorsLogged {
public:
    ErrorsLogged();
    ErrorsLogged(const ErrorsLogged&) = delete;
    ErrorsLogged& operator=(const ErrorsLogged&) = delete;

    bool Any() const;

private:
    long long before_ = 0;
};

}  // namespace platform::ffmpeg
