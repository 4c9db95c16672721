/*
 * Writes a log file that wraps round, through one `OpenLog` shared by all the static methods. The
 * constructor opens the file and installs `WriteLine` as the debug log sink; the destructor takes
 * the sink out and closes the file. `AfterWrite` must follow each write, as it wraps the position
 * and renews the end marker.
 */
#include "feedback/debug_log_file.h"

#include <cinttypes>
#include <cstdarg>
#include <mutex>

#include "core/util/string_printf.h"
#include "feedback/debug_log.h"
#include "platform/calendar.h"
#include "storage/files/file_spec.h"

namespace {

constexpr char kEndMarker[] = "----end of log----";
constexpr std::int64_t kSpareBytes = 100'000;

struct OpenLog {
    // Recursive because methods that hold it call others that lock it again, as `WriteLine` does
    // with `Printf` and `AfterWrite`.
    std::recursive_mutex mutex;
    std::FILE* file = nullptr;
    std::int32_t wrap_offset = 0;
    std::int32_t max_size = 0;
};

OpenLog& Log() {
    static OpenLog log;
    return log;
}

void Close() {
    const std::scoped_lock lock(Log().mutex);
    if (Log().file) std::fclose(Log().file);
    Log().file = nullptr;
}

std::string TimePrefix() {
    const std::int64_t now = platform::NowInMilliseconds();
    const platform::CalendarTime utc = platform::ToUtcCalendar(now / 1000);
    return StringPrintf("%02d/%02d:%02d:%02d.%03d: ", utc.day, utc.hour, utc.minute, utc.second,
                        static_cast<int>(now % 1000));
}

}  // namespace

CDebugLogFile::CDebugLogFile(const std::string& path, std::int32_t wrap_offset, std::int32_t max_size,
                             bool create) {
    OpenLog& log = Log();
    const std::scoped_lock lock(log.mutex);
    Close();
    log.wrap_offset = wrap_offset;
    log.max_size = max_size;

    const FileSpec file(path);
    if (!file.Valid() || !(create || file.Exists())) return;
    log.file = std::fopen(path.c_str(), "we");
    if (!log.file) return;
    std::fseek(log.file, wrap_offset, SEEK_SET);
    AfterWrite();

    // `kSpareBytes` makes the sum 64 bits wide, so a large `max_size` cannot overflow it. The
    // check comes after the opening so that the notice can go into the file itself.
    if (const std::int64_t needed = max_size + kSpareBytes; file.GetFreeBytesOnDisk() < needed) {
        Printf("\nNot enough disk space, %" PRId64
               " bytes required for proper dided log file, log terminated\n",
               needed);
        AfterWrite();
        Close();
        return;
    }
    SetDebugLogSink(WriteLine);
}

CDebugLogFile::~CDebugLogFile() {
    // The sink goes first; a line already on its way then finds a null file and is dropped.
    SetDebugLogSink({});
    Close();
}

void CDebugLogFile::WriteLine(std::string_view text) {
    // Held over both calls, so that no other thread writes between the line and its marker.
    const std::scoped_lock lock(Log().mutex);
    Printf("%s%s\n", TimePrefix().c_str(), std::string(text).c_str());
    AfterWrite();
}

void CDebugLogFile::WriteNamedValue(std::string_view name, std::int32_t value) {
    WriteLine(std::string(name) + ": " + std::to_string(value));
}

void CDebugLogFile::Printf(const char* format, ...) {
    const std::scoped_lock lock(Log().mutex);
    if (!Log().file) return;

    std::va_list arguments;
    va_start(arguments, format);
    std::vfprintf(Log().file, format, arguments);
    va_end(arguments);
}

std::FILE* CDebugLogFile::GetLogFP() {
    const std::scoped_lock lock(Log().mutex);
    return Log().file;
}

void CDebugLogFile::AfterWrite() {
    OpenLog& log = Log();
    const std::scoped_lock lock(log.mutex);
    if (!log.file) return;

    long position = std::ftell(log.file);
    // The test follows the write, so the line that crosses the limit stays whole. With a limit of
    // 1000 and an offset of 200, a line ending at 1010 sends the next one to 200.
    if (log.max_size != 0 && position > log.max_size) position = log.wrap_offset;
    std::fseek(log.file, position, SEEK_SET);
    std::fputs(kEndMarker, log.file);
    // Steps back to the start of the marker, so the next line overwrites it.
    std::fseek(log.file, position, SEEK_SET);
}
