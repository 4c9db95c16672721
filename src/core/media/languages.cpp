#include "core/media/languages.h"

#include <iterator>
#include <stdexcept>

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

}  // namespace

bool IsLegalIndex(std::uint32_t index) { return index < std::size(kCodes); }

std::uint16_t GetIndexToCode(std::uint32_t index) {
    if (!IsLegalIndex(index)) throw std::range_error(kIllegalLanguage);
    return static_cast<std::uint16_t>(kCodes[index][0] << 8 | kCodes[index][1]);
}

std::uint32_t GetCodeToIndex(std::uint16_t code) {
    for (std::uint32_t index = 0; IsLegalIndex(index); ++index) {
        if (GetIndexToCode(index) == code) return index;
    }
    throw std::range_error(kIllegalLanguage);
}

}  // namespace ULanguages
