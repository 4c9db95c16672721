#pragma once

#include <cstdint>
#include <string_view>

/// Cuts a display control script into tokens, and passes over white space and comments.
class MetaAssemblerLexer {
public:
    struct Token {
        enum class Kind { End, Number, Text };

        Kind kind = Kind::End;
        std::uint32_t number = 0;  ///< Modulo 2^32.
        std::string_view text{};   ///< A word, or a single character of any other kind.
    };

    /// The script must outlive the lexer and its tokens.
    explicit MetaAssemblerLexer(std::string_view script) : rest_(script) {}

    Token Next();
    /// The line of the latest token, from 1.
    std::size_t Line() const { return line_; }

private:
    void SkipSpaceAndComments();
    std::uint32_t TakeNumber();
    /// Takes all that is left when that is less.
    std::string_view Take(std::size_t count);

    std::string_view rest_;
    std::size_t line_ = 1;
};
