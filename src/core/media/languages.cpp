/*
 * Converts a language between its index in a fixed list, its two letters packed into 16 bits, and
 * the text tag of a media file. A position in `kCodes` is the index itself, so index to code is a
 * table read and code to index a linear search. Tags are folded to lower case first, and those of
 * three letters go through a second table. An unknown index or code throws, while an unknown tag
 * gives 0.
 */
#include "core/media/languages.h"

#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>

namespace ULanguages {
namespace {

// In the order of the English names. Hebrew, Indonesian and Yiddish have the older codes that players know.
constexpr char kCodes[][3] = {
    "ab", "aa", "af", "sq", "am", "ar", "hy", "as", "ay", "az", "ba", "eu", "bn", "dz", "bh", "bi", "br",
    "bg", "my", "be", "km", "ca", "zh", "co", "hr", "cs", "da", "nl", "en", "eo", "et", "fo", "fj", "fi",
    "fr", "fy", "gl", "ka", "de", "el", "kl", "gn", "gu", "ha", "iw", "hi", "hu", "is", "in", "ia", "ie",
    "ik", "ga", "it", "ja", "jv", "kn", "ks", "kk", "rw", "ky", "rn", "ko", "ku", "lo", "la", "lv", "ln",
    "lt", "mk", "mg", "ms", "ml", "mt", "mi", "mr", "mo", "mn", "na", "ne", "no", "oc", "or", "om", "ps",
    "fa", "pl", "pt", "pa", "qu", "rm", "ro", "ru", "sm", "sg", "sa", "gd", "sr", "sh", "st", "tn", "sn",
    "sd", "si", "ss", "sk", "sl", "so", "es", "sw", "su", "sv", "tl", "tg", "ta", "tt", "te", "th", "bo",
    "ti", "to", "ts", "tr", "tk", "tw", "uk", "ur", "uz", "vi", "vo", "cy", "wo", "xh", "ji", "yo", "zu",
};

constexpr char kIllegalLanguage[] = "Illegal Language";

/// ISO 639-2 codes, bibliographic and terminology, of the languages of the list that films are most often
/// tagged with.
struct LongCode {
    char tag[4];
    char code[3];
};
// Each `code` here must also stand in `kCodes`: `CodeOfTag` returns it without a lookup, and
// `GetCodeToIndex` would throw for a stranger.
constexpr LongCode kLongCodes[] = {
    {"ara", "ar"}, {"bul", "bg"}, {"cat", "ca"}, {"ces", "cs"}, {"cze", "cs"}, {"chi", "zh"}, {"zho", "zh"},
    {"dan", "da"}, {"deu", "de"}, {"ger", "de"}, {"dut", "nl"}, {"nld", "nl"}, {"ell", "el"}, {"gre", "el"},
    {"eng", "en"}, {"est", "et"}, {"fin", "fi"}, {"fra", "fr"}, {"fre", "fr"}, {"heb", "iw"}, {"hin", "hi"},
    {"hrv", "hr"}, {"hun", "hu"}, {"ice", "is"}, {"isl", "is"}, {"ind", "in"}, {"ita", "it"}, {"jpn", "ja"},
    {"kor", "ko"}, {"lav", "lv"}, {"lit", "lt"}, {"may", "ms"}, {"msa", "ms"}, {"nor", "no"}, {"per", "fa"},
    {"fas", "fa"}, {"pol", "pl"}, {"por", "pt"}, {"ron", "ro"}, {"rum", "ro"}, {"rus", "ru"}, {"slk", "sk"},
    {"slo", "sk"}, {"slv", "sl"}, {"spa", "es"}, {"srp", "sr"}, {"swe", "sv"}, {"tha", "th"}, {"tur", "tr"},
    {"ukr", "uk"}, {"vie", "vi"}, {"wel", "cy"}, {"cym", "cy"}, {"yid", "ji"},
};

// The casts keep a byte above 0x7F in a tag from being sign-extended over the high byte. "en"
// gives 0x656E.
std::uint16_t CodeOf(char first, char second) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(first) << 8 |
                                      static_cast<unsigned char>(second));
}

std::optional<std::uint32_t> IndexOf(std::uint16_t code) {
    for (std::uint32_t index = 0; index < std::size(kCodes); ++index) {
        if (CodeOf(kCodes[index][0], kCodes[index][1]) == code) return index;
    }
    return std::nullopt;
}

char Lower(char letter) {
    return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

}  // namespace

bool IsLegalIndex(std::uint32_t index) { return index < std::size(kCodes); }

std::uint16_t GetIndexToCode(std::uint32_t index) {
    if (!IsLegalIndex(index)) throw std::range_error(kIllegalLanguage);
    return static_cast<std::uint16_t>(kCodes[index][0] << 8 | kCodes[index][1]);
}

// The match is exact, so the upper-case "EN", 0x454E, throws; case is folded for tags alone.
std::uint32_t GetCodeToIndex(std::uint16_t code) {
    if (const std::optional<std::uint32_t> index = IndexOf(code)) return *index;
    throw std::range_error(kIllegalLanguage);
}

// "GER" becomes "ger", is found in `kLongCodes` as "de" and returns 0x6465.
std::uint16_t CodeOfTag(std::string_view tag) {
    std::string lower(tag);
    for (char& letter : lower) letter = Lower(letter);
    if (lower.size() == 3) {
        for (const LongCode& entry : kLongCodes) {
            if (lower == entry.tag) return CodeOf(entry.code[0], entry.code[1]);
        }
        return 0;
    }
    if (lower.size() != 2) return 0;
    const std::uint16_t code = CodeOf(lower[0], lower[1]);
    // Two letters count only if the list has them, so a nonzero result can be passed to
    // `GetCodeToIndex` without a throw.
    return IndexOf(code) ? code : 0;
}

}  // namespace ULanguages
