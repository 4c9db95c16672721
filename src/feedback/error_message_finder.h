#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errors/dided_message.h"

/// Finds the text of a message in the current language, which all finders share.
///
/// A host ships translations beside its program, as "Error Strings/<language>/<family's file>.txt" (see
/// `CErrorMapFile`). Without them the English texts are used. No lookup throws.
class CErrorMessageFinder {
public:
    enum class ErrorLanguage : std::int32_t {
        SimpleChinese,
        TraditionalChinese,
        English,
        French,
        German,
        Italian,
        Japanese,
        Spanish,
        Korean,
        Portuguese,
        Dutch,
        Swedish,
        Thai,
    };

    /// Until a message folder has been found, each new finder looks for one, in English.
    CErrorMessageFinder();

    /// Also looks for the message folder again: in `host_folder`, or by default beside the program.
    /// False, with nothing changed, for a value that is no language.
    static bool SetLanguage(ErrorLanguage language, const std::string& host_folder = {});

    /// The texts of all the family's files that know the code, the first as the cause and the rest as other
    /// possible ones; `fallback` when none does.
    std::string GetCombinedText(std::int32_t code, ErrorFamily family, std::string_view fallback) const;

    /// The combined text, else the message's English text, else that of an unknown error.
    std::string GenerateMsgErrStrLS(const DidedMessage& message) const;

    /// The combined text, else that of an unknown error.
    std::string GetErrMsgLS(std::int32_t code, ErrorFamily family) const;

    /// The first text, else that of an unknown error.
    std::u16string GetErrMsgWS(std::int32_t code, ErrorFamily family) const;

    /// The first text of a code of `ErrorFamily::HighLevel`, else `fallback`.
    std::string GetErrMsgHL(std::int32_t code, std::string_view fallback) const;
};
