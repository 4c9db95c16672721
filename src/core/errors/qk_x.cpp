/*
 * Builds the engine's exceptions and writes a diagnostic line as each is constructed from a code
 * or text. The static throwers funnel into these constructors, and copying an exception adds no
 * further line. A missing message is kept distinct from an empty one, and `what()` depends on that
 * difference.
 */
#include "core/errors/qk_x.h"

#include "core/errors/general_messages.h"
#include "core/errors/trace.h"
#include "core/util/unicode.h"

namespace {

// Returns string literals, so `what()` can hand the pointer on without owning anything. A family
// without a case, such as `Palette`, gets the default name.
const char* DomainName(ErrorFamily family) {
    switch (family) {
        case ErrorFamily::OS: return "OS err";
        case ErrorFamily::QK: return "Q.K. err";
        case ErrorFamily::Dided: return "Dided err";
        case ErrorFamily::DVD: return "DVD err";
        case ErrorFamily::Storage: return "File err";
        case ErrorFamily::HD: return "HD err";
        default: return "Unkown Error";
    }
}

}  // namespace

QK_X::QK_X(ErrorFamily family, std::int32_t value) : family_(family), value_(value) {
    DebugPrintf("EXCEPTION: %s %d\n", DomainName(family), value);
}

// The message must be set before the trace line, which dereferences `message_`.
QK_X::QK_X(ErrorFamily family, std::int32_t value, std::string_view text) : family_(family), value_(value) {
    SetMessage(text);
    DebugPrintf("EXCEPTION: %s %s %d\n", message_->c_str(), DomainName(family), value);
}

QK_X::QK_X(std::string_view text) : family_(ErrorFamily::QK), value_(kTextOnlyCode) {
    SetMessage(text);
    DebugPrintf("EXCEPTION: %s\n", message_->c_str());
}

// Delegating to the text constructor first sets family QK and code 2, which the body then
// replaces. The trace line is written before that, so it shows the text without code, family or
// additional text.
QK_X::QK_X(const DidedMessage& message, std::string_view additional_english_text) : QK_X(message.text) {
    family_ = message.family;
    value_ = message.code;
    additional_english_text_ = additional_english_text;
}

void QK_X::Throw(const DidedMessage& message, std::string_view additional_english_text) {
    throw QK_X(message, additional_english_text);
}

// The family comes from `message` itself and is not forced to DVD.
void QK_X::ThrowDVDErr(const DidedMessage& message) { throw QK_X(message); }
void QK_X::ThrowDVDErr(std::int32_t code) { throw QK_X(ErrorFamily::DVD, code); }
void QK_X::ThrowDVDErr(std::int32_t code, std::string_view text) { throw QK_X(ErrorFamily::DVD, code, text); }
void QK_X::ThrowOSErr(std::int32_t code) { throw QK_X(ErrorFamily::OS, code); }
void QK_X::ThrowOSErr(std::int32_t code, std::string_view text) { throw QK_X(ErrorFamily::OS, code, text); }
void QK_X::ThrowQKErr(std::int32_t code) { throw QK_X(ErrorFamily::QK, code); }
void QK_X::ThrowQKErr(std::int32_t code, std::string_view text) { throw QK_X(ErrorFamily::QK, code, text); }

void QK_X::ThrowIfOSErr(std::int32_t code) {
    if (code != 0) ThrowOSErr(code);
}

void QK_X::ThrowIfStorageError(std::int32_t code) {
    if (code != 0) throw QK_X(ErrorFamily::Storage, code);
}

void QK_X::ThrowEDErr(std::int32_t code, std::string_view text) {
    if (code != 0) throw QK_X(ErrorFamily::Palette, code, text);
}

// A message that is set but empty yields "", not the family name. The pointer holds only until the
// message is next changed.
const char* QK_X::what() const noexcept { return message_ ? message_->c_str() : DomainName(family_); }

// Cuts the text at its first NUL, so a padded buffer leaves no tail. Without a NUL, `find` gives
// `npos` and the whole text is kept.
void QK_X::SetMessage(std::string_view text) { message_ = std::string(text.substr(0, text.find('\0'))); }

void QK_X::SetMessage(std::u16string_view text) { SetMessage(unicode::ConvertWideToByte(text)); }

// Prepending "Building" to "Not A Menu" gives "Building : Not A Menu". With no message, or an
// empty one, the prefix stands alone. Repeated calls put the outermost context first.
void QK_X::PrependMessage(std::string_view prefix) {
    std::string text(prefix);
    if (message_ && !message_->empty()) text += " : " + *message_;
    message_ = std::move(text);
    use_internal_message_ = true;
}

void QK_X::PrependMessage(std::u16string_view prefix) { PrependMessage(unicode::ConvertWideToByte(prefix)); }

// The operation's name goes into the additional text, so `what()` does not show it.
void ThrowUnimplemented(std::string_view operation) { QK_X::Throw(msg::kUnimplemented, operation); }
