#include "core/tree/text_reader.h"

#include <stdexcept>

#include "core/tree/av_tree.h"
#include "core/tree/text_scanner.h"

namespace AVTreeNode {
namespace {

using Token = TextScanner::Token;

//     node  = [identifier "="] value
//     value = literal | "{" {identifier "=" value [";"]} "}" | "[" [node {"," node}] "]"
//
// Each rule is handed its first token, and `depth` counts the containers around it.
class TextParser {
public:
    explicit TextParser(std::istream& in) : scanner_(in) {}

    AVTreeBasePtr Parse() { return ParseNode(scanner_.Next(), 0); }

private:
    AVTreeBasePtr ParseNode(Token token, int depth) {
        if (token.kind != Token::Kind::Identifier) return ParseValue({}, std::move(token), depth);
        if (!scanner_.Next().Is('=')) Fail("equals sign required");
        return ParseValue(token.text, scanner_.Next(), depth);
    }

    AVTreeBasePtr ParseValue(StringRef name, Token token, int depth) {
        if (token.kind == Token::Kind::Literal) {
            return std::make_unique<AVTreeLeaf>(std::move(name), std::move(token.value), token.format);
        }
        if (token.kind == Token::Kind::Malformed) Fail("bad token");
        if (token.kind == Token::Kind::End) Fail("unexpected EOF");
        if (!token.Is('{') && !token.Is('[')) {
            throw std::runtime_error("Urecognized node at line " + std::to_string(scanner_.Line()));
        }
        if (depth == kDeepestNesting) Fail("nesting too deep");
        return token.Is('{') ? ParseTree(std::move(name), depth + 1) : ParseArray(std::move(name), depth + 1);
    }

    AVTreeBasePtr ParseTree(StringRef name, int depth) {
        auto tree = std::make_unique<AVTree>(std::move(name));
        for (Token token = scanner_.Next(); !token.Is('}');) {
            if (token.kind != Token::Kind::Identifier) Fail("identifier required");
            tree->Add(ParseNode(std::move(token), depth));
            token = scanner_.Next();
            if (token.Is(';')) token = scanner_.Next();
        }
        return tree;
    }

    AVTreeBasePtr ParseArray(StringRef name, int depth) {
        auto array = std::make_unique<AVTreeArray>(std::move(name));
        for (Token token = scanner_.Next(); !token.Is(']'); token = scanner_.Next()) {
            if (!array->Empty()) {
                if (!token.Is(',')) Fail("comma expected");
                token = scanner_.Next();
            }
            array->Add(ParseNode(std::move(token), depth));
        }
        return array;
    }

    [[noreturn]] void Fail(const char* fault) const {
        throw std::runtime_error("Error parsing AVTree: line " + std::to_string(scanner_.Line()) + "; " +
                                 fault);
    }

    TextScanner scanner_;
};

}  // namespace

AVTreeBasePtr Create(std::istream& in) { return TextParser(in).Parse(); }

}  // namespace AVTreeNode
