#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/util/tickler.h"
#include "feedback/dided_status.h"
#include "transcode/extended_transcode_info.h"

namespace authoring {

/// The command's standard error, on which lines of text take turns with a progress bar. The bar shows only on
/// a terminal. Any thread may call it.
class Console {
public:
    /// Takes over the engine's alerts, whose questions it declines, and its diagnostic output, which it
    /// drops.
    Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    ~Console();

    void ShowDiagnostics();

    /// One line, after the command's name.
    void Report(std::string_view text);

    void SetStatus(std::string_view text);
    /// From 0 to 1.
    void SetProgress(double fraction);
    /// To be called before results are printed, which may go to the same terminal.
    void HideProgress();

private:
    void Write(std::string_view text);
    void Draw();
    void Erase();

    const bool on_terminal_;
    std::mutex mutex_;
    std::string status_;
    int percent_ = 0;
    bool drawn_ = false;
};

/// From now on Ctrl-C, and a request to terminate, only make `Interrupted` true and raise the engine's
/// cancel request.
void CatchInterrupts();
bool Interrupted();
/// Throws the engine's cancel once the command has been interrupted, before the work is kept.
void ThrowIfInterrupted();
/// The signal that interrupted the command, or 0.
int InterruptingSignal();

/// What the command says in place of the last question of the engine that it declined, which cancelled the
/// work; once.
std::optional<std::string> TakeDeclinedQuestion();

/// Shows the progress of an operation, and cancels it when the command is interrupted. Of a transcode it
/// keeps the source that is being encoded.
class ConsoleTickler : public TickleImplBase, public ExtendedTranscodeInfo {
public:
    explicit ConsoleTickler(Console& console) : console_(console) {}

    void Tickle() override;
    void Tickle(double fraction) override;
    void Message(const std::u16string& text) override;

    void SetSourceName(const std::u16string& name) override { source_name_ = name; }
    void SetPassNumber(std::uint32_t) override {}
    void SetPassCount(std::uint32_t) override {}
    void SetStage(std::int32_t) override {}
    /// The leaf name of the file whose encode started last.
    const std::u16string& GetSourceName() const { return source_name_; }

private:
    Console& console_;
    std::u16string source_name_;
};

/// The same for an operation that takes a status.
class ConsoleStatus : public DidedStatus {
public:
    explicit ConsoleStatus(Console& console) : console_(console) {}

    void UpdateDidedStatus() override;
    void ThrowIfCancelling() override;
    void RunDownStatusBar() override {}

private:
    Console& console_;
};

}  // namespace authoring
