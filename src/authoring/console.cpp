/*
 * Shares standard error between lines of text and a progress bar, and turns signals and the
 * engine's questions into cancelled work. The signal handler only records the signal and raises
 * the cancel request; the tickler and the status look at that record when they are called, and
 * cancel from there. A declined question is kept apart from the Console, under its own mutex,
 * until TakeDeclinedQuestion moves it out.
 */
#include "authoring/console.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>
#include <utility>

#include "core/errors/build_messages.h"
#include "core/errors/cancel_exception.h"
#include "core/errors/recording_messages.h"
#include "core/os/cancel_request.h"
#include "core/util/path_strings.h"
#include "core/util/unicode.h"
#include "feedback/alert.h"
#include "platform/diagnostics.h"
#include "platform/user.h"

namespace authoring {
namespace {

// Together they stay within 80 columns, since a line that has wrapped cannot be erased.
constexpr int kBarWidth = 20;
// The rest of the bar's line takes 28 columns: 20 for the bar, two brackets, two spaces and four
// for the percentage. A status of 50 columns makes that 78.
constexpr std::size_t kLongestStatus = 50;

constexpr char kEraseLine[] = "\r\x1B[K";

// The first of the signals that interrupted the command.
std::atomic<int> interrupting_signal = 0;
// A signal handler may use an atomic only if it takes no lock, since the thread it interrupts
// could be holding that lock.
static_assert(std::atomic<int>::is_always_lock_free);

/// The command's words for the engine's questions, which a user answers by running it again.
struct Rewording {
    const DidedMessage* question;
    const char* words;
};
const Rewording kRewordings[] = {
    {&msg::kInsertBlankDisc, "There is no blank disc in the drive: insert one, then run the command again"},
    {&msg::kInsertBlankDiscCloseTray, "Insert a blank disc and close the tray, then run the command again"},
    {&msg::kDiscUpsideDown, "The disc is probably upside down: turn it over, then run the command again"},
    {&msg::kMediaErrorCorrect, "The disc has a media error: correct it, then run the command again"},
    {&msg::kDiscCapacityTooSmall, "The disc is too small for the image"},
    {&msg::kAskRemoveSectorHeaders, "The image has sector headers, which a disc does not record"},
    {&msg::kAskEraseDisc, "The disc is not blank: --force erases it"},
    {&msg::kNotBlankDvdR,
     "The disc is not blank, and cannot be erased: insert a blank one, then run the command "
     "again"},
    {&msg::kTargetIsNoFolder, "It is not a folder"},
    {&msg::kVideoFolderExists, "It holds a VIDEO_TS folder already: --force replaces it"},
};

// Matches by message code, so a change to the engine's wording does not matter. An alert that is
// not in the table keeps its own text.
std::string InTheCommandsWords(const AlertRequest& alert) {
    for (const Rewording& rewording : kRewordings) {
        if (alert.message_code == rewording.question->code) return rewording.words;
    }
    // The engine ends its messages with a space, for a cause that may follow.
    std::string text = alert.text;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::mutex declined_mutex;
std::optional<std::string> declined;

void OnInterrupt(int signal) {
    int none = 0;
    // The exchange succeeds only while the value is still 0, so SIGTERM after SIGINT leaves SIGINT
    // recorded.
    interrupting_signal.compare_exchange_strong(none, signal);
    cancel_request::Raise();
}

}  // namespace

Console::Console() : on_terminal_(platform::ErrorOutputIsTerminal()) {
    platform::SetDiagnosticHandler([](std::string_view) {});
    SetAlertHandler([this](const AlertRequest& alert) {
        // A question is declined, and becomes the failure that says what to do instead.
        if (alert.buttons == AlertButtons::Ok) {
            Report(alert.text);
        } else {
            // The first question is the cause; what the engine asks after it only follows from it.
            const std::lock_guard lock(declined_mutex);
            if (!declined) declined = InTheCommandsWords(alert);
        }
        return AlertAnswer::Cancel;
    });
}

Console::~Console() {
    // Both handlers may hold a pointer to this object, so they are replaced before it goes.
    SetAlertHandler({});
    platform::SetDiagnosticHandler([](std::string_view) {});
    HideProgress();
}

void Console::ShowDiagnostics() {
    platform::SetDiagnosticHandler([this](std::string_view text) { Write(text); });
}

void Console::Report(std::string_view text) { Write("deduva: " + std::string(text) + "\n"); }

void Console::Write(std::string_view text) {
    const std::lock_guard lock(mutex_);
    // The bar is not drawn again here. With drawn_ now false, the next SetStatus or SetProgress
    // draws it, even if its value is unchanged.
    Erase();
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void Console::SetStatus(std::string_view text) {
    const std::lock_guard lock(mutex_);
    const std::string status = ShortenWithEllipsis(text, kLongestStatus);
    if (std::exchange(status_, status) != status || !drawn_) Draw();
}

void Console::SetProgress(double fraction) {
    // Zero, negative and NaN fractions give 0, and those above 1 give 100. Draw relies on this
    // range to keep the bar within its width.
    const int percent = fraction > 0 ? static_cast<int>(std::min(fraction, 1.0) * 100) : 0;
    const std::lock_guard lock(mutex_);
    if (std::exchange(percent_, percent) != percent || !drawn_) Draw();
}

void Console::HideProgress() {
    const std::lock_guard lock(mutex_);
    Erase();
}

// Draw and Erase expect the caller to hold mutex_, which is not recursive, so they must not lock
// it themselves. Off a terminal drawn_ stays false, and Erase then writes nothing.
void Console::Draw() {
    if (!on_terminal_) return;
    // Rounds down: 45 percent gives 45 * 20 / 100 = 9 marks, and the bar is full only at 100.
    const std::string bar(static_cast<std::size_t>(percent_ * kBarWidth / 100), '#');
    std::fprintf(stderr, "%s[%-*s] %3d%% %s", kEraseLine, kBarWidth, bar.c_str(), percent_, status_.c_str());
    drawn_ = true;
}

void Console::Erase() {
    if (std::exchange(drawn_, false)) std::fputs(kEraseLine, stderr);
}

void CatchInterrupts() {
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    // The terminal has been closed, which under nohup is to make no difference.
    if (std::signal(SIGHUP, OnInterrupt) == SIG_IGN) std::signal(SIGHUP, SIG_IGN);
}

bool Interrupted() { return interrupting_signal != 0; }

void ThrowIfInterrupted() {
    if (Interrupted()) throw CancelException();
}

int InterruptingSignal() { return interrupting_signal; }

std::optional<std::string> TakeDeclinedQuestion() {
    const std::lock_guard lock(declined_mutex);
    // Leaves the store empty, so a second call answers nothing until another question is declined.
    return std::exchange(declined, std::nullopt);
}

void ConsoleTickler::Tickle() {
    if (Interrupted()) SetCancelled();
}

void ConsoleTickler::Tickle(double fraction) {
    console_.SetProgress(fraction);
    Tickle();
}

void ConsoleTickler::Message(const std::u16string& text) {
    console_.SetStatus(unicode::ConvertWideToByte(text));
}

void ConsoleStatus::UpdateDidedStatus() {
    console_.SetStatus(unicode::ConvertWideToByte(GetStatusMessage()));
    console_.SetProgress(GetPortionRemaining() / 100.0);
}

void ConsoleStatus::ThrowIfCancelling() {
    // An interrupt that comes while cancelling is disabled is not lost: the signal stays recorded,
    // and the first call after cancelling is allowed again throws.
    if (Interrupted() && !IsCancelDisabled()) throw CancelException();
}

}  // namespace authoring
