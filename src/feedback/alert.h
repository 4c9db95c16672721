#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/errors/dided_message.h"

enum class AlertKind : std::int16_t { Note = 0, Warning = 1, Error = 2 };

enum class AlertButtons : std::int16_t {
    Ok = 8060,
    OkCancel = 8061,
    OkCancelList = 8063,  ///< The same two buttons, under several messages.
    YesNo = 8064,
    RetryCancel = 8065,
};

enum class AlertAnswer : std::int16_t {
    Accept = 1,  ///< OK, Yes or Retry.
    Cancel = 2,  ///< Cancel or No.
};

/// The error that an alert is about. A code of 0 is none.
struct AlertCause {
    std::int32_t code = 0;
    ErrorFamily family = ErrorFamily::None;
};

/// What the host is to show.
struct AlertRequest {
    std::string text;
    AlertKind kind = AlertKind::Note;
    AlertButtons buttons = AlertButtons::Ok;
    AlertCause cause;
    /// The code of the first message shown, which a host may put in its own words; 0 for a text of its own.
    std::int32_t message_code = 0;

    /// "Note", "Alert" or "Error".
    const char* Caption() const;
};

/// Shows an alert and waits for the answer. It is called on the thread that asks, which may be a build's.
using AlertHandler = std::function<AlertAnswer(const AlertRequest&)>;

/// Returns the handler it replaces. Without one an alert goes to the diagnostic output and is answered
/// Cancel, so nothing is erased or overwritten that nobody agreed to.
AlertHandler SetAlertHandler(AlertHandler handler);

/// Tells or asks the user something, in the current language, through the host's `AlertHandler`.
class DidedSimpleAlert {
public:
    // Questions, true when accepted. The text of `cause` is shown after the messages.
    bool AskOkCancel(const DidedMessage& message, AlertKind kind, AlertCause cause = {});
    bool AskYesNo(const DidedMessage& message, AlertKind kind, AlertCause cause = {});
    bool AskOkCancelList(std::span<const DidedMessage> messages, AlertKind kind, AlertCause cause = {});
    bool ConfirmMessages(std::span<const DidedMessage> messages, AlertKind kind, AlertCause cause = {});
    bool AskRetryCancel(const std::string& text, AlertKind kind);

    AlertAnswer ShowOk(const std::string& text, AlertKind kind);
    AlertAnswer Show(const AlertRequest& request);

    /// For another thread than the one that shows the alert.
    void WaitUntilClosed() const { showing_.wait(true); }

    /// Sounds are the host's to make, when it shows an alert.
    void Beep() const {}

    std::unique_ptr<DidedSimpleAlert> Clone() const { return std::make_unique<DidedSimpleAlert>(); }

    /// The text of a code of `ErrorFamily::DVD`. For code 0 it is `fallback` alone.
    static std::string TextForCode(std::int32_t code, std::string_view fallback, AlertCause cause = {});
    static std::string TextForMessage(const DidedMessage& message, AlertCause cause = {});
    static std::string TextForMessages(std::span<const DidedMessage> messages, AlertCause cause = {});

private:
    bool Ask(std::span<const DidedMessage> messages, AlertKind kind, AlertButtons buttons, AlertCause cause);

    std::atomic<bool> showing_ = false;
};

using BaseDidedSimpleAlert = DidedSimpleAlert;
