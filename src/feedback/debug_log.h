#pragma once

#include <functional>
#include <iosfwd>
#include <string_view>

/// Takes one line, without its line end. A host's debug log file installs one for as long as it is open.
using DebugLogSink = std::function<void(std::string_view line)>;

/// Returns the sink it replaces.
DebugLogSink SetDebugLogSink(DebugLogSink sink);

/// Dropped when no sink is installed.
void WriteToDebugLogFile(std::string_view line);

/// A stream that drops what it is given, without formatting it.
std::ostream& MutedStream();

/// A line about one numbered topic. Every topic is switched off, so its text is dropped.
class TopicLog {
public:
    explicit TopicLog(int /*topic*/) {}

    constexpr bool IsEnabled() const { return false; }
    std::ostream& Stream() const { return MutedStream(); }
    void Write(bool /*with_time*/, std::string_view /*text*/) const {}
};

using DebugLog = TopicLog;
using TraceLog = TopicLog;
