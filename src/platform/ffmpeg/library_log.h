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

}  // namespace platform::ffmpeg
