#include "sessions/estreams/subpicture/script_lexer.h"

#include <algorithm>

#include "core/util/ascii.h"

namespace {

constexpr std::string_view kSpace = " \t\r\n";
constexpr std::string_view kDigits = "0123456789";

}  // namespace

MetaAssemblerLexer::Token MetaAssemblerLexer::Next() {
    SkipSpaceAndComments();
    if (rest_.empty()) return {};

    const char first = rest_.front();
    if (first == '-' || ascii::IsDigit(first)) return {.kind = Token::Kind::Number, .number = TakeNumber()};
    const std::size_t length =
        ascii::IsLetter(first) ? std::ranges::find_if_not(rest_, ascii::IsWordCharacter) - rest_.begin() : 1;
    return {.kind = Token::Kind::Text, .text = Take(length)};
}

void MetaAssemblerLexer::SkipSpaceAndComments() {
    for (;;) {
        Take(rest_.find_first_not_of(kSpace));
        if (rest_.starts_with("#") || rest_.starts_with("//")) {
            Take(rest_.find('\n'));
        } else if (rest_.starts_with("/*")) {
            Take(2);
            Take(rest_.find("*/"));
            Take(2);
        } else {
            return;
        }
    }
}

// A sign without digits is 0.
std::uint32_t MetaAssemblerLexer::TakeNumber() {
    const bool negative = rest_.starts_with('-');
    if (negative) Take(1);
    std::uint32_t value = 0;
    for (const char digit : Take(rest_.find_first_not_of(kDigits))) value = value * 10 + (digit - '0');
    return negative ? 0 - value : value;
}

std::string_view MetaAssemblerLexer::Take(std::size_t count) {
    const std::string_view taken = rest_.substr(0, count);
    rest_.remove_prefix(taken.size());
    line_ += std::ranges::count(taken, '\n');
    return taken;
}
