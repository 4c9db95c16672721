#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

/// The log of status texts and drive commands that a host may keep. The process has one, which is open for as
/// long as this object lives and which any thread may write to. While it is closed, lines are dropped.
class CDebugLogFile {
public:
    /// Empties the file; a missing one is made only with `create`. Once past `max_size` bytes, unless that is
    /// 0, the log goes on from `wrap_offset`. It stays closed on a disk without room for it.
    CDebugLogFile(const std::string& path, std::int32_t wrap_offset, std::int32_t max_size, bool create);
    CDebugLogFile(const CDebugLogFile&) = delete;
    CDebugLogFile& operator=(const CDebugLogFile&) = delete;
    virtual ~CDebugLogFile();

    // Each line begins with the day and the time in UTC.
    static void WriteLine(std::string_view text);
    static void WriteNamedValue(std::string_view name, std::int32_t value);

    /// Writes the text as it is.
    [[gnu::format(printf, 1, 2)]] static void Printf(const char* format, ...);

    /// Null while the log is closed.
    static std::FILE* GetLogFP();
    /// Wraps if it is time to, and puts down the end marker for the next line to overwrite.
    static void AfterWrite();
};
