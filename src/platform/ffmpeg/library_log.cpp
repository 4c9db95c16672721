#include "platform/ffmpeg/library_log.h"

#include <atomic>
#include <cstdarg>
#include <mutex>

#include "platform/diagnostics.h"

extern "C" {
#include <libavutil/log.h>
}

namespace platform::ffmpeg {
namespace {

// A line of the libraries is a prefix naming the object, and a message of a line or less.
constexpr int kLineBytes = 1024;

std::atomic<LibraryLog> wanted{LibraryLog::Silent};
// The libraries hand every line to the callback, whatever its level.
std::atomic<int> loudest{AV_LOG_QUIET};
std::once_flag owned;
// Lines of error level or worse that the libraries have logged on each thread.
thread_local long long errors_on_thread = 0;

int LevelOf(LibraryLog level) {
    switch (level) {
        case LibraryLog::Silent: break;
        case LibraryLog::Errors: return AV_LOG_ERROR;
        case LibraryLog::Warnings: return AV_LOG_WARNING;
        case LibraryLog::Notes: return AV_LOG_INFO;
    }
    return AV_LOG_QUIET;
}

void Forward(void* object, int level, const char* format, va_list arguments) {
    if (level <= AV_LOG_ERROR) ++errors_on_thread;
    if (level > loudest.load(std::memory_order_relaxed)) return;
    // Whether the next piece begins a line, and so takes the object's prefix, for each thread that logs.
    thread_local int at_line_start = 1;
    char line[kLineBytes];
    const int length =
        av_log_format_line2(object, level, format, arguments, line, sizeof line, &at_line_start);
    if (length > 0) WriteDiagnostic(line);
}

// The libraries' own level spares them the work of lines that no one reads. Nothing here takes a lock.
void Apply(LibraryLog level) {
    loudest.store(LevelOf(level), std::memory_order_relaxed);
    av_log_set_level(LevelOf(level));
    av_log_set_callback(Forward);
}

}  // namespace

void OwnLibraryLog() {
    std::call_once(owned, [] { Apply(wanted.load()); });
}

void SetLibraryLog(LibraryLog level) {
    wanted.store(level);
    OwnLibraryLog();
    Apply(level);
}

void SilenceLibraryLogInChild() { Apply(LibraryLog::Silent); }

ErrorsLogged::ErrorsLogged() : before_(errors_on_thread) { OwnLibraryLog(); }

bool ErrorsLogged::Any() const { return errors_on_thread != before_; }

}  // namespace platform::ffmpeg
