#pragma once

#include <cstdint>

#include "core/util/four_cc.h"

/// The range of numbers that an error or message code belongs to.
enum class ErrorFamily : std::uint32_t {
    None = 0,                    ///< A free text, which no message file translates.
    OS = FourCC("OSer"),         ///< The operating system and devices.
    QK = FourCC("QKer"),         ///< Engine-wide errors, and texts thrown without a code.
    Dided = FourCC("VLer"),      ///< Errors of the shared services, such as streams.
    DVD = FourCC("DVer"),        ///< Authoring errors: most of the messages.
    Storage = FourCC("TQer"),    ///< Files and file systems.
    HD = FourCC("HDer"),         ///< Named for hosts; the engine throws none.
    Palette = FourCC("EDer"),    ///< Palette entries of a program chain.
    HighLevel = FourCC("HLer"),  ///< Status texts of long operations.
    Font = FourCC("FoAt"),       ///< Font definitions in the message files.
};

/// One message of the engine: what is thrown, shown in an alert or set as a status text. The family and the
/// code select a translation in the message files; the English text is used when there is none.
///
/// Each message is defined once, as a constant of namespace `msg` in the `*_messages.h` of its subject.
struct DidedMessage {
    std::int32_t code = 0;
    ErrorFamily family = ErrorFamily::None;
    const char* text = "";  ///< Not owned.
};

constexpr DidedMessage DVDMessage(std::int32_t code, const char* text) {
    return {code, ErrorFamily::DVD, text};
}

constexpr DidedMessage HighLevelMessage(std::int32_t code, const char* text) {
    return {code, ErrorFamily::HighLevel, text};
}

/// A text composed at run time, which must outlive the message.
constexpr DidedMessage FreeTextMessage(const char* text) { return {0, ErrorFamily::None, text}; }
