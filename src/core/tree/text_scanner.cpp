#include "core/tree/text_scanner.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <limits>

#include "core/util/ascii.h"
#include "core/util/string_utils.h"

using AVTreeNode::Format;
using Token = TextScanner::Token;

namespace {

constexpr std::size_t kLongestWord = 4095;

bool IsHexDigit(char c) { return ascii::HexDigitValue(c).has_value(); }
bool IsBinaryDigit(char c) { return c == '0' || c == '1'; }

Token Literal(AVTreeNode::Value value, Format format = Format::Plain) {
    return {.kind = Token::Kind::Literal, .value = std::move(value), .format = format};
}

Token Malformed(std::string fault = "its text holds a malformed escape") {
    return {.kind = Token::Kind::Malformed, .text = std::move(fault)};
}

std::string Signed(char first, const std::string& text) {
    return first == '-' || first == '+' ? first + text : text;
}

Token NoDigits(char first, const std::string& text = {}) {
    return Malformed("the number " + Signed(first, text) + " has no digits, which no project file holds");
}

// Digits beyond 64 bits fall off the top.
std::uint64_t Wrapped(std::string_view digits, unsigned base) {
    std::uint64_t value = 0;
    for (const char digit : digits) value = value * base + *ascii::HexDigitValue(digit);
    return value;
}

std::uint32_t Saturated(std::string_view digits) {
    std::uint32_t value = 0;
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return parsed.ec == std::errc::result_out_of_range ? std::numeric_limits<std::uint32_t>::max() : value;
}

double Magnitude(std::string_view text) {
    double value = 0.0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool too_large = parsed.ec == std::errc::result_out_of_range && text.find("e-") == text.npos;
    return too_large ? HUGE_VAL : value;
}

}  // namespace

TextScanner::TextScanner(std::istream& in) : input_(in ? in.rdbuf() : nullptr) {}

// Every style of line break reads as one line feed.
std::optional<char> TextScanner::Peek() {
    const int c = input_ ? input_->sgetc() : EOF;
    if (c == EOF) return std::nullopt;
    return c == '\r' ? '\n' : static_cast<char>(c);
}

std::optional<char> TextScanner::Take() {
    const std::optional<char> c = Peek();
    if (c && input_->sbumpc() == '\r' && input_->sgetc() == '\n') input_->sbumpc();
    return c;
}

bool TextScanner::TakeIf(char wanted) { return Peek() == wanted && Take(); }

void TextScanner::TakeRun(std::string& text, bool (*belongs)(char)) {
    while (belongs(Peek().value_or('\0'))) {
        const char c = *Take();
        if (text.size() < kLongestWord) text += c;
    }
}

std::optional<char> TextScanner::TakeHexByte() {
    const char high = Take().value_or('\0');
    return ascii::HexByteValue(high, Take().value_or('\0'));
}

void TextScanner::SkipSpace() {
    while (ascii::IsSpace(Peek().value_or('\0'))) line_ += Take() == '\n';
}

void TextScanner::SkipBlockComment() {
    while (const std::optional<char> c = Take()) {
        if (c == '*' && TakeIf('/')) return;
        line_ += c == '\n';
    }
}

void TextScanner::SkipLineComment() {
    while (Peek().value_or('\n') != '\n') Take();
}

Token TextScanner::Next() {
    for (;;) {
        SkipSpace();
        if (!Peek()) return {};

        const char c = *Take();
        if (ascii::IsDigit(c) || c == '+' || c == '-' || c == '.') return ScanDecimal(c);
        if (ascii::IsWordCharacter(c)) return ScanWord(c);
        if (c == '$') return ScanBits(4, IsHexDigit, Format::Hexadecimal);
        if (c == '%') return ScanBits(1, IsBinaryDigit, Format::Binary);
        if (c == '"') return ScanString();

        if (c == '/' && TakeIf('*')) {
            SkipBlockComment();
        } else if (c == '/' && TakeIf('/')) {
            SkipLineComment();
        } else {
            return {.kind = Token::Kind::Symbol, .text = {c}};
        }
    }
}

Token TextScanner::ScanWord(char first) {
    std::string word = {first};
    TakeRun(word, ascii::IsWordCharacter);
    if (StringUtils::EqualNoCase(word, "true")) return Literal(true);
    if (StringUtils::EqualNoCase(word, "false")) return Literal(false);
    return {.kind = Token::Kind::Identifier, .text = std::move(word)};
}

// Integers are unsigned, so a minus sign makes a double just as a point does. A sign or a point alone is no
// number: "+" is no 0.
Token TextScanner::ScanDecimal(char first) {
    std::string text;
    if (ascii::IsDigit(first)) text += first;
    if (first != '.') TakeRun(text, ascii::IsDigit);

    if (first == '.' || TakeIf('.')) {
        TakeRun(text += '.', ascii::IsDigit);
    } else if (first != '-') {
        // Doubles are written with a point before any exponent: digits and an exponent alone are no number
        // of a project file.
        if (Peek() == 'e' || Peek() == 'E') {
            text += *Take();
            if (Peek() == '+' || Peek() == '-') text += *Take();
            TakeRun(text, ascii::IsDigit);
            return Malformed("the number " + text +
                             " has an exponent without a point, which no project file holds");
        }
        if (text.empty()) return NoDigits(first);
        std::string suffix;
        for (const char c : {'U', 'L', 'L'}) {
            if (!TakeIf(c)) break;
            suffix += c;
        }
        if (suffix.size() == 3) return RunOn(Literal(Wrapped(text, 10)), text + suffix);
        return RunOn(Literal(Saturated(text)), text + suffix, !suffix.empty());
    }
    if (text.find_first_of("0123456789") == text.npos) return NoDigits(first, text);
    if (TakeIf('e') || TakeIf('E')) {
        text += !TakeIf('+') && TakeIf('-') ? "e-" : "e";
        TakeRun(text, ascii::IsDigit);
        if (!ascii::IsDigit(text.back())) {
            return Malformed("the number " + Signed(first, text) +
                             " has an exponent of no digits, which no "
                             "project file holds");
        }
    }
    return RunOn(Literal(first == '-' ? -Magnitude(text) : Magnitude(text)), Signed(first, text));
}

// The letters that follow a number at once are left to the next token: the reader refuses them where the
// number is a field's, so that "0x10" is not read as 0 and a field named x10.
Token TextScanner::RunOn(Token number, std::string text, bool runs_on) {
    if (runs_on || ascii::IsWordCharacter(Peek().value_or('\0'))) number.runs_on = std::move(text);
    return number;
}

// The number of digits, not their value, says whether the integer has 32 or 64 bits.
Token TextScanner::ScanBits(int bits_per_digit, bool (*is_digit)(char), Format format) {
    std::string digits;
    TakeRun(digits, is_digit);
    const std::uint64_t value = Wrapped(digits, 1U << bits_per_digit);
    if (digits.size() * bits_per_digit > 32) return Literal(value, format);
    return Literal(static_cast<std::uint32_t>(value), format);
}

Token TextScanner::ScanString() {
    std::string text;
    for (std::optional<char> c = Take(); c && c != '"'; c = Take()) {
        if (c == '\\') {
            if (text.empty() && TakeIf('$')) return ScanHexString();
            c = ScanEscape();
            if (!c) return Malformed();
        }
        text += *c;
    }
    return Literal(std::move(text));
}

std::optional<char> TextScanner::ScanEscape() {
    const std::optional<char> c = Take();
    switch (c.value_or('\0')) {
        case 'n': ++line_; return '\n';
        case 'r': return '\r';
        case 't': return '\t';
        case 'x': return TakeHexByte();
        default: return c;
    }
}

Token TextScanner::ScanHexString() {
    std::string bytes;
    for (SkipSpace(); Peek() && !TakeIf('"'); SkipSpace()) {
        const std::optional<char> byte = TakeHexByte();
        if (!byte) return Malformed();
        bytes += *byte;
    }
    return Literal(std::move(bytes), Format::Hexadecimal);
}
