#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "core/errors/dided_message.h"

/// The exception of every failure in the engine: a code within a family, and perhaps a text.
/// Making one with a code or a text leaves an "EXCEPTION: " line in the diagnostic output.
///
///     if (!CanRead()) QK_X::Throw(msg::kInternalSoftwareError, "no reader for " + name);
///     ...
///     } catch (const QK_X& error) {
///         if (!error.Is(msg::kUserCancel)) throw;
class QK_X : public std::exception {
public:
    static constexpr ErrorFamily kFamily_DidedErr = ErrorFamily::Dided;
    static constexpr ErrorFamily kFamily_DVDErr = ErrorFamily::DVD;
    static constexpr ErrorFamily kFamily_TRQSErr = ErrorFamily::Storage;

    // Codes of `ErrorFamily::QK`.
    static constexpr std::int32_t kAssertionCode = 1;  ///< Something that the code relies on does not hold.
    static constexpr std::int32_t kTextOnlyCode = 2;   ///< The exception was made from a text alone.

    QK_X() = default;
    QK_X(ErrorFamily family, std::int32_t value);
    QK_X(ErrorFamily family, std::int32_t value, std::string_view text);
    explicit QK_X(std::string_view text);
    explicit QK_X(const DidedMessage& message, std::string_view additional_english_text = {});

    /// Throws `message`, in its own family.
    [[noreturn]] static void Throw(const DidedMessage& message,
                                   std::string_view additional_english_text = {});
    [[noreturn]] static void ThrowDVDErr(const DidedMessage& message);

    [[noreturn]] static void ThrowDVDErr(std::int32_t code);
    [[noreturn]] static void ThrowDVDErr(std::int32_t code, std::string_view text);
    [[noreturn]] static void ThrowOSErr(std::int32_t code);
    [[noreturn]] static void ThrowOSErr(std::int32_t code, std::string_view text);
    [[noreturn]] static void ThrowQKErr(std::int32_t code);
    [[noreturn]] static void ThrowQKErr(std::int32_t code, std::string_view text);

    // These three return when `code` is 0.
    static void ThrowIfOSErr(std::int32_t code);
    static void ThrowIfStorageError(std::int32_t code);
    static void ThrowEDErr(std::int32_t code, std::string_view text);

    /// The message, or the name of the family when there is none.
    const char* what() const noexcept override;

    /// Whether this has the family and the code of `message`.
    bool Is(const DidedMessage& message) const { return family_ == message.family && value_ == message.code; }

    ErrorFamily GetFamily() const { return family_; }
    void SetFamily(ErrorFamily family) { family_ = family; }

    std::int32_t GetValue() const { return value_; }
    void SetValue(std::int32_t value) { value_ = value; }

    /// Detail from the thrower, which is never translated.
    const std::string& GetAdditionalEnglishText() const { return additional_english_text_; }
    void SetAdditionalEnglishText(std::string_view text) { additional_english_text_ = text; }

    /// Whether `what()` is to be shown as it is, rather than the message files' text for the code.
    bool UseInternalMessage() const { return use_internal_message_; }
    void SetUseInternalMessage(bool use) { use_internal_message_ = use; }

    bool HasMessage() const { return message_.has_value(); }
    void SetMessage(std::string_view text);
    void SetMessage(std::u16string_view text);

    /// Puts context in front of the message as the failure travels up, and turns `UseInternalMessage` on.
    void PrependMessage(std::string_view prefix);
    void PrependMessage(std::u16string_view prefix);

private:
    ErrorFamily family_ = ErrorFamily::OS;
    std::int32_t value_ = 0;
    std::optional<std::string> message_;
    std::string additional_english_text_;
    bool use_internal_message_ = false;
};

/// Thrown where a value lies outside everything the code expects.
class InexplicableValueError : public QK_X {
public:
    InexplicableValueError(std::string_view text, std::int32_t code) : QK_X(ErrorFamily::QK, code, text) {}
};

/// Throws `msg::kUnimplemented`, with the name of the missing operation as its additional text.
[[noreturn]] void ThrowUnimplemented(std::string_view operation = {});
