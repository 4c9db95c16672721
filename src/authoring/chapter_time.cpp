/*
 * Turns the text of a time into seconds and back, as between "1:30" and 90. Reading takes the last
 * field off at the rightmost colon and recurses on what stands before it, while writing rounds
 * first and then splits. An empty result means that the text was refused.
 */
#include "authoring/chapter_time.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/util/ascii.h"
#include "core/util/string_printf.h"

namespace authoring {
namespace {

constexpr double kSixty = 60;
constexpr int kMostColons = 2;

// Digits with an optional fraction, which may stand alone: ".6" is 0.6. No sign, exponent or word.
std::optional<double> ParseNumber(std::string_view text) {
    const std::size_t first_digit = text.starts_with('.') ? 1 : 0;
    // from_chars alone would take "-5", "inf" and "nan", so a digit must come first, or straight
    // after a leading point.
    if (text.size() <= first_digit || !ascii::IsDigit(text[first_digit])) return std::nullopt;
    double number = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number, std::chars_format::fixed);
    return error == std::errc() && stop == end ? std::optional(number) : std::nullopt;
}

}  // namespace

std::optional<double> ParseTime(std::string_view text) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return ParseNumber(text);
    if (std::ranges::count(text, ':') > kMostColons || text.find('.') < colon) return std::nullopt;

    const std::optional<double> larger_units = ParseTime(text.substr(0, colon));
    const std::optional<double> last = ParseNumber(text.substr(colon + 1));
    // Only a field after a colon is held below 60, so "90:00" gives 5400 while "1:60" is refused.
    // "0:01:30" gives (0 * 60 + 1) * 60 + 30 = 90.
    if (!larger_units || !last || *last >= kSixty) return std::nullopt;
    return *larger_units * kSixty + *last;
}

std::string FormatTime(double seconds) {
    // Rounded first, so that no minute has a 60th second.
    const double rounded = std::round(seconds * 100) / 100;
    const double minutes = std::floor(rounded / kSixty);
    return StringPrintf("%.0f:%02.0f:%05.2f", std::floor(minutes / kSixty), std::fmod(minutes, kSixty),
                        std::fmod(rounded, kSixty));
}

}  // namespace authoring
