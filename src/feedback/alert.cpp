/*
 * Builds the text of an alert from message codes and puts it to the host's handler. The question
 * methods that take messages go through `Ask`, which makes the `AlertRequest`; these,
 * `AskRetryCancel` and `ShowOk` all end in `Show`. A question counts as accepted only on
 * `AlertAnswer::Accept`. While `Show` runs, `showing_` is up, and its fall wakes threads in
 * `WaitUntilClosed`.
 */
#include "feedback/alert.h"

#include "core/errors/trace.h"
#include "core/util/string_printf.h"
#include "feedback/error_message_finder.h"
#include "platform/handler_slot.h"

namespace {

using Slot = platform::HandlerSlot<AlertHandler>;

const char* FamilyName(ErrorFamily family) {
    switch (family) {
        case ErrorFamily::OS: return "OSErr";
        case ErrorFamily::QK: return "QKErr";
        case ErrorFamily::Dided: return "DidedErr";
        case ErrorFamily::DVD: return "DVDErr";
        case ErrorFamily::Storage: return "FileErr";
        default: return "UnknownErr";
    }
}

// Gives, for example, "text  (FileErr, 5)" for code 5 of the storage family. Code 0 gives an empty
// string, so callers can append the result without a test.
std::string TextForCause(AlertCause cause) {
    if (cause.code == 0) return {};
    const std::string text = CErrorMessageFinder().GetErrMsgLS(cause.code, cause.family);
    return StringPrintf("%s  (%s, %d)", text.c_str(), FamilyName(cause.family), cause.code);
}

// Keeps a flag up for as long as it lives, also when the host's handler throws.
class RaisedFlag {
public:
    explicit RaisedFlag(std::atomic<bool>& flag) : flag_(flag) { flag_ = true; }
    ~RaisedFlag() {
        // The flag must fall before the notification, because a woken waiter reads it again and
        // would go back to sleep on true.
        flag_ = false;
        flag_.notify_all();
    }

private:
    std::atomic<bool>& flag_;
};

}  // namespace

const char* AlertRequest::Caption() const {
    switch (kind) {
        case AlertKind::Warning: return "Alert";
        case AlertKind::Error: return "Error";
        default: return "Note";
    }
}

AlertHandler SetAlertHandler(AlertHandler handler) { return Slot::Instance().Exchange(std::move(handler)); }

bool DidedSimpleAlert::AskOkCancel(const DidedMessage& message, AlertKind kind, AlertCause cause) {
    // The span covers the caller's one message, which must stay alive until the answer is back.
    return Ask({&message, 1}, kind, AlertButtons::OkCancel, cause);
}

bool DidedSimpleAlert::AskYesNo(const DidedMessage& message, AlertKind kind, AlertCause cause) {
    return Ask({&message, 1}, kind, AlertButtons::YesNo, cause);
}

bool DidedSimpleAlert::AskOkCancelList(std::span<const DidedMessage> messages, AlertKind kind,
                                       AlertCause cause) {
    return Ask(messages, kind, AlertButtons::OkCancelList, cause);
}

bool DidedSimpleAlert::ConfirmMessages(std::span<const DidedMessage> messages, AlertKind kind,
                                       AlertCause cause) {
    return Ask(messages, kind, AlertButtons::OkCancel, cause);
}

bool DidedSimpleAlert::AskRetryCancel(const std::string& text, AlertKind kind) {
    return Show({text, kind, AlertButtons::RetryCancel}) == AlertAnswer::Accept;
}

AlertAnswer DidedSimpleAlert::ShowOk(const std::string& text, AlertKind kind) {
    return Show({text, kind, AlertButtons::Ok});
}

AlertAnswer DidedSimpleAlert::Show(const AlertRequest& request) {
    // Stands before the handler call so that the flag is up throughout it and falls on every way
    // out.
    const RaisedFlag showing(showing_);
    if (const auto handler = Slot::Instance().Get()) return (*handler)(request);
    DebugPrintf("%s: %s\n", request.Caption(), request.text.c_str());
    return AlertAnswer::Cancel;
}

std::string DidedSimpleAlert::TextForCode(std::int32_t code, std::string_view fallback, AlertCause cause) {
    if (code == 0) return std::string(fallback);
    // The space is added even when there is no cause. With code 0 the cause is left out
    // altogether.
    return CErrorMessageFinder().GetCombinedText(code, ErrorFamily::DVD, fallback) + ' ' +
           TextForCause(cause);
}

std::string DidedSimpleAlert::TextForMessage(const DidedMessage& message, AlertCause cause) {
    return TextForMessages({&message, 1}, cause);
}

std::string DidedSimpleAlert::TextForMessages(std::span<const DidedMessage> messages, AlertCause cause) {
    const CErrorMessageFinder finder;
    std::string text;
    // Each message is followed by a space, which parts it from the next message or from the cause.
    for (const DidedMessage& message : messages) text += finder.GenerateMsgErrStrLS(message) + ' ';
    return text + TextForCause(cause);
}

bool DidedSimpleAlert::Ask(std::span<const DidedMessage> messages, AlertKind kind, AlertButtons buttons,
                           AlertCause cause) {
    AlertRequest request{TextForMessages(messages, cause), kind, buttons, cause};
    if (!messages.empty()) request.message_code = messages.front().code;
    // Without a cause, the first message becomes the cause the host sees. The text is already
    // built by then, so that message's code is not added to it as a cause.
    if (cause.code == 0 && !messages.empty())
        request.cause = {messages.front().code, messages.front().family};
    return Show(request) == AlertAnswer::Accept;
}
