/*
 * Converts between the name of a title set's file and its fields, in both directions. Writing and
 * parsing use the same two tables, so they agree on the spelling: "VTS_01_2.VOB" is zone Video,
 * title set 1, part 2, type VOB.
 */
#include "core/media/dvd_file_names.h"

#include <algorithm>
#include <array>

#include "core/util/ascii.h"
#include "core/util/string_printf.h"

namespace {

// In the order of the enumerators.
constexpr std::array kPrefixes{"VTS_", "ATS_"};
// Reordering this without the enumerators would give names the wrong type.
constexpr std::array kExtensions{".IFO", ".VOB", ".AOB", ".BUP"};

// Prefix 4, title set 2, underscore 1, part 1 and extension 4 make 12.
constexpr std::size_t kNameLength = 12;
constexpr std::size_t kNumbersStart = 4;
constexpr std::size_t kExtensionStart = 8;

template <typename Enum>
std::optional<Enum> EnumeratorOf(std::string_view text, const auto& texts) {
    // Compares characters, not addresses, since text is a string_view.
    const auto found = std::find(texts.begin(), texts.end(), text);
    if (found == texts.end()) return std::nullopt;
    return static_cast<Enum>(found - texts.begin());
}

}  // namespace

std::string TitleSetFileName::ToString() const {
    // Title set 3 becomes "03"; one above 99 would make a name too long to parse back.
    return StringPrintf("%s%02d_%d%s", kPrefixes[static_cast<std::size_t>(zone)], title_set, part,
                        kExtensions[static_cast<std::size_t>(type)]);
}

std::optional<TitleSetFileName> ParseTitleSetFileName(std::string_view name) {
    if (name.size() != kNameLength) return std::nullopt;
    const auto zone = EnumeratorOf<TitleSetFileName::Zone>(name.substr(0, kNumbersStart), kPrefixes);
    const auto type = EnumeratorOf<TitleSetFileName::Type>(name.substr(kExtensionStart), kExtensions);
    if (!zone || !type) return std::nullopt;

    // The length check above guarantees these four characters.
    const std::string_view numbers = name.substr(kNumbersStart);
    const char tens = numbers[0], units = numbers[1], separator = numbers[2], part = numbers[3];
    if (!ascii::IsDigit(tens) || !ascii::IsDigit(units) || separator != '_' || !ascii::IsDigit(part)) {
        return std::nullopt;
    }
    // The digits '1' and '2' give 1 * 10 + 2 = 12.
    return TitleSetFileName{*zone, (tens - '0') * 10 + (units - '0'), part - '0', *type};
}
