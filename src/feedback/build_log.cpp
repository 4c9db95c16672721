/*
 * Keeps the one log file of the process behind `log_mutex`. Text from `Write` and from an enabled
 * `Stream` meets in `Append`, which takes the lock and drops the text if no log is open.
 * `StartJobText` must run before `EndJobText`, which subtracts the time it stored.
 */
#include "feedback/build_log.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <optional>

#include "core/errors/trace.h"
#include "core/util/string_printf.h"
#include "feedback/debug_log.h"
#include "platform/calendar.h"
#include "platform/diagnostics.h"

namespace {

std::mutex log_mutex;
std::optional<std::ofstream> log_file;
std::atomic<platform::UnixTime> job_start_time;

bool IsLogOpen() {
    const std::scoped_lock lock(log_mutex);
    return log_file.has_value();
}

// Whole lines go to the disk at once, because the log matters most after a crash.
void Append(std::string_view text) {
    // The mutex is not recursive, so no caller may hold it here.
    const std::scoped_lock lock(log_mutex);
    if (!log_file) return;
    *log_file << text;
    if (text.ends_with('\n')) log_file->flush();
}

// An unbuffered stream into a function. Each thread has its own, so that format flags are not shared.
template <void (*Sink)(std::string_view)>
class SinkBuffer : public std::streambuf {
public:
    static std::ostream& Stream() {
        // The buffer is declared before the stream that points to it, so at thread exit it is
        // destroyed after it.
        thread_local SinkBuffer buffer;
        thread_local std::ostream stream(&buffer);
        return stream;
    }

private:
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        Sink({text, text + count});
        return count;
    }

    int_type overflow(int_type c) override {
        const char character = traits_type::to_char_type(c);
        // An eof argument carries no character to write. `not_eof` then returns something other
        // than eof, which reports success to the stream.
        if (c != traits_type::eof()) xsputn(&character, 1);
        return traits_type::not_eof(c);
    }
};

std::string TimeOfDay(const platform::CalendarTime& time) {
    return StringPrintf("%02d:%02d:%02d", time.hour, time.minute, time.second);
}

}  // namespace

void BuildLog::Open(const std::string& folder) {
    Close();
    const std::string path = folder + "/build.log";
    std::ofstream file(path);
    if (!(file << "Log opened..." << std::endl)) DebugPrintf("Cannot write %s\n", path.c_str());

    // The first line is written before the file is shared, so no other thread's line can come
    // ahead of it.
    const std::scoped_lock lock(log_mutex);
    log_file = std::move(file);
}

void BuildLog::Close() {
    // Must come before the lock below, since `Append` takes the same mutex.
    Append("Log closed...\n");
    const std::scoped_lock lock(log_mutex);
    log_file.reset();
}

std::string BuildLog::StartJobText() {
    job_start_time = platform::Now();
    return "STARTING JOB at " + platform::FormatLocalTime(job_start_time) + '\n';
}

std::string BuildLog::EndJobText() {
    const platform::UnixTime now = platform::Now();
    // The elapsed seconds are read as a time of day in UTC, where no zone offset is added: 3725
    // seconds give 01:02:05.
    return "\nEND OF JOB at " + platform::FormatLocalTime(now) +
           "\nJob elapsed Time = " + TimeOfDay(platform::ToUtcCalendar(now - job_start_time)) + '\n';
}

std::string BuildLog::Indent(int depth) {
    return std::string(2 * static_cast<std::size_t>(std::max(depth, 0)), ' ');
}

BuildLog::BuildLog(Level level, bool with_time, std::string_view text) : level_(level) {
    Write(with_time, text);
}

bool BuildLog::IsEnabled() const { return level_ <= GetLogLevel() && IsLogOpen(); }

void BuildLog::Write(bool with_time, std::string_view text) const {
    if (!IsEnabled()) return;
    std::string line = with_time ? TimeOfDay(platform::ToLocalCalendar(platform::Now())) + ' ' : "";
    // Time and text go out in one call, so another thread's text cannot fall between them.
    Append(line.append(text));
}

std::ostream& BuildLog::Stream() const {
    // Without a log the level is not looked at, so even muted lines reach the diagnostic output,
    // whereas `Write` drops them.
    if (!IsLogOpen()) return SinkBuffer<platform::WriteDiagnostic>::Stream();
    return IsEnabled() ? SinkBuffer<Append>::Stream() : MutedStream();
}
