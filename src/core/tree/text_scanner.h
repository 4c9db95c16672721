#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "core/tree/node_value.h"

/// Cuts the text form of a node tree into tokens. It takes no character beyond the token that it answers.
class TextScanner {
public:
    struct Token {
        enum class Kind { End, Malformed, Symbol, Identifier, Literal };

        Kind kind = Kind::End;
        std::string text;         ///< Of a symbol or an identifier; what is wrong with a malformed one.
        AVTreeNode::Value value;  ///< Of a literal.
        AVTreeNode::Format format = AVTreeNode::Format::Plain;
        std::string runs_on;  ///< Of a number that letters follow at once: its text.

        bool Is(char symbol) const { return kind == Kind::Symbol && text.front() == symbol; }
    };

    explicit TextScanner(std::istream& in);

    Token Next();
    /// Counted from 0.
    int Line() const { return line_; }

private:
    std::optional<char> Peek();
    std::optional<char> Take();
    bool TakeIf(char wanted);
    void TakeRun(std::string& text, bool (*belongs)(char));
    std::optional<char> TakeHexByte();

    void SkipSpace();
    void SkipBlockComment();
    void SkipLineComment();

    Token ScanWord(char first);
    Token ScanDecimal(char first);
    Token RunOn(Token number, std::string text, bool runs_on = false);
    Token ScanBits(int bits_per_digit, bool (*is_digit)(char), AVTreeNode::Format format);
    Token ScanString();
    Token ScanHexString();
    std::optional<char> ScanEscape();

    std::streambuf* input_;  // Null for a stream that has already failed.
    int line_ = 0;
};
