#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

/// A line of "build.log", the file in which a build tells what it did. The process has one such log, which
/// any thread may write to. Line ends are the writer's to add.
///
///     BuildLog(BuildLog::kSummary, true, "Planning\n");
///     if (const BuildLog log(BuildLog::kDetail); log.IsEnabled()) log.Stream() << plan;
class BuildLog {
public:
    /// A line is written when its level is at most `GetLogLevel()`.
    enum Level { kEssential = 0, kSummary = 1, kProgress = 2, kDetail = 3, kMuted = 4 };

    /// Replaces the log in `folder`. A build goes on without a log that cannot be written.
    static void Open(const std::string& folder);
    static void Close();

    static constexpr Level GetLogLevel() { return kSummary; }

    /// The first of these starts the clock whose reading the second gives.
    static std::string StartJobText();
    static std::string EndJobText();

    /// Two spaces for each level of `depth`.
    static std::string Indent(int depth);

    explicit BuildLog(Level level) : level_(level) {}
    BuildLog(Level level, bool with_time, std::string_view text);

    /// Whether a log is open and takes lines of this level.
    bool IsEnabled() const;

    /// Writes `text`, if enabled, after the time of day when that is asked for.
    void Write(bool with_time, std::string_view text) const;

    /// The log, muted unless enabled; the diagnostic output when no log is open.
    std::ostream& Stream() const;

private:
    Level level_;
};
