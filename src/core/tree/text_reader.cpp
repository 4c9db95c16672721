#include "core/tree/text_reader.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "core/tree/av_tree.h"
#include "core/tree/field_path.h"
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
        const Entered field(path_, token.text);
        const Token equals = scanner_.Next();
        if (!equals.Is('=')) {
            Fail("equals sign required",
                 equals.kind == Token::Kind::End ? kEndsInside : "no \"=\" follows its name");
        }
        return ParseValue(token.text, scanner_.Next(), depth);
    }

    AVTreeBasePtr ParseValue(StringRef name, Token token, int depth) {
        if (token.kind == Token::Kind::Literal) {
            if (depth > 0 && !token.runs_on.empty()) {
                const Token next = scanner_.Next();
                const std::string letters = next.kind == Token::Kind::Identifier ? next.text : "";
                Fail("bad token", "the number " + token.runs_on + letters +
                                      " runs on into letters, which no project file holds");
            }
            return std::make_unique<AVTreeLeaf>(std::move(name), std::move(token.value), token.format);
        }
        if (token.kind == Token::Kind::Malformed) Fail("bad token", token.text);
        if (token.kind == Token::Kind::End) Fail("unexpected EOF", "the file ends where its value belongs");
        if (!token.Is('{') && !token.Is('[')) {
            throw TextFormError("Urecognized node at line " + std::to_string(scanner_.Line()),
                                scanner_.Line(), path_.Shown(), "its value is missing");
        }
        if (depth == kDeepestNesting) {
            Fail("nesting too deep",
                 "it nests more than " + std::to_string(kDeepestNesting) + " fields deep");
        }
        return token.Is('{') ? ParseTree(std::move(name), depth + 1) : ParseArray(std::move(name), depth + 1);
    }

    AVTreeBasePtr ParseTree(StringRef name, int depth) {
        auto tree = std::make_unique<AVTree>(std::move(name));
        for (Token token = scanner_.Next(); !token.Is('}');) {
            if (token.kind != Token::Kind::Identifier) {
                Fail("identifier required",
                     token.kind == Token::Kind::End ? kEndsInside : "a field in braces has no name");
            }
            const std::string name = token.text;
            AVTreeBasePtr child = ParseNode(std::move(token), depth);
            try {
                tree->Add(std::move(child));
            } catch (const std::runtime_error& error) {
                const Entered repeated(path_, name);
                throw TextFormError(error.what(), scanner_.Line(), path_.Shown(), "the field is given twice");
            }
            token = scanner_.Next();
            if (token.Is(';')) token = scanner_.Next();
        }
        return tree;
    }

    AVTreeBasePtr ParseArray(StringRef name, int depth) {
        auto array = std::make_unique<AVTreeArray>(std::move(name));
        for (Token token = scanner_.Next(); !token.Is(']'); token = scanner_.Next()) {
            if (!array->Empty()) {
                if (!token.Is(',')) {
                    Fail("comma expected", token.kind == Token::Kind::End
                                               ? kEndsInside
                                               : "two entries of its list have no comma between them");
                }
                token = scanner_.Next();
            }
            array->Add(ParseNode(std::move(token), depth));
        }
        return array;
    }

    using Entered = FieldPath::Entered;

    static constexpr char kEndsInside[] = "the file ends inside it";

    [[noreturn]] void Fail(const char* what, const std::string& fault) const {
        throw TextFormError("Error parsing AVTree: line " + std::to_string(scanner_.Line()) + "; " + what,
                            scanner_.Line(), path_.Shown(), fault);
    }

    TextScanner scanner_;
    FieldPath path_;
};

}  // namespace

std::string TextFormError::Describe() const {
    const std::string where = "line " + std::to_string(Line());
    return (field_.empty() ? where : where + ", field " + field_) + ": " + fault_;
}

AVTreeBasePtr Create(std::istream& in) { return TextParser(in).Parse(); }

}  // namespace AVTreeNode
