/*
 * Parses an XML document into a tree of elements with their names and attributes; text between
 * elements is checked but not kept. Parse brings the input to UTF-8, refuses null characters and
 * runs Reader, a recursive-descent parser whose single cursor moves forward through the text. A
 * syntax error is thrown as a Failure and caught in Parse, which returns its message and offset.
 * That offset counts bytes of the UTF-8 text, so after a conversion or a dropped mark it differs
 * from the position in the input.
 */
#include "decoders/timeline/xml_document.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "core/util/string_utils.h"
#include "core/util/unicode.h"

namespace xml {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";
// The largest code point, and the surrogates, which no character reference may name.
constexpr std::uint32_t kLastCodePoint = 0x10FFFF;
constexpr std::uint32_t kFirstSurrogate = 0xD800;
constexpr std::uint32_t kLastSurrogate = 0xDFFF;

struct Failure {
    std::string what;
    std::size_t offset = 0;
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Names are ASCII letters, digits and the punctuation that names allow, or any byte of a non-ASCII
// character; they do not start with a digit, '-' or '.'.
bool IsNameStart(char c) {
    // Where char is signed, bytes of non-ASCII characters are negative; the cast makes the
    // comparison with 0x80 work.
    const auto byte = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || byte >= 0x80;
}

bool IsNameCharacter(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Writes one to four bytes, depending on the size of the code. For 0x20AC the third branch gives
// 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C, that is E2 82 AC. The caller has already ruled out
// surrogates and codes past the last code point.
void AppendUtf8(std::uint32_t code, std::string& out) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

/// The document as UTF-8: a UTF-16 document is converted, a byte-order mark dropped.
std::string AsUtf8(std::string_view document) {
    // Only the byte-order mark decides: without a UTF-16 mark the bytes are taken as UTF-8,
    // whatever encoding the XML declaration names.
    const bool little = document.starts_with(kUtf16LittleMark);
    if (!little && !document.starts_with(kUtf16BigMark)) {
        if (document.starts_with(kUtf8Mark)) document.remove_prefix(kUtf8Mark.size());
        return std::string(document);
    }
    std::u16string wide;
    wide.reserve(document.size() / 2);
    // Starts behind the two-byte mark and reads pairs, so an odd last byte is left out. The bytes
    // 41 00 in little-endian order and 00 41 in big-endian order both give 0x0041.
    for (std::size_t i = 2; i + 1 < document.size(); i += 2) {
        const auto first = static_cast<unsigned char>(document[i]);
        const auto second = static_cast<unsigned char>(document[i + 1]);
        wide.push_back(static_cast<char16_t>(little ? first | (second << 8) : (first << 8) | second));
    }
    return unicode::ConvertWideToByte(wide);
}

// Holds only a view, so the text must outlive the reader. Each reading method starts at the cursor
// and leaves it just past what it consumed.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    Element Document() {
        SkipMisc();
        if (AtEnd() || Peek() != '<') Fail("no root element");
        Element root = ReadElement(1);
        SkipMisc();
        if (!AtEnd()) Fail("content after the root element");
        return root;
    }

private:
    // Reports the cursor as it stands, so a method that wants to point at the start of a bad
    // construct must fail before moving on.
    [[noreturn]] void Fail(std::string what) const { throw Failure{std::move(what), at_}; }

    bool AtEnd() const { return at_ >= text_.size(); }
    // Has no bounds check; callers test AtEnd first.
    char Peek() const { return text_[at_]; }
    // Works at the end of the text too: substr accepts a position equal to the size, and the
    // cursor never goes beyond that.
    bool LooksAt(std::string_view start) const { return text_.substr(at_).starts_with(start); }

    void Expect(std::string_view what) {
        if (!LooksAt(what)) Fail("expected \"" + std::string(what) + "\"");
        at_ += what.size();
    }

    void SkipSpace() {
        while (!AtEnd() && IsSpace(Peek())) ++at_;
    }

    /// Moves past the next `end`, which must come.
    void SkipPast(std::string_view end, std::string_view construct) {
        const std::size_t found = text_.find(end, at_);
        if (found == std::string_view::npos) Fail("unterminated " + std::string(construct));
        at_ = found + end.size();
    }

    // Comments, processing instructions (the declaration among them) and space, between elements.
    bool SkipMarkup() {
        if (LooksAt("<!--")) {
            // Steps over the opening first, so that its own dashes cannot count as part of the
            // closing mark.
            at_ += 4;
            SkipPast("-->", "comment");
        } else if (LooksAt("<?")) {
            at_ += 2;
            SkipPast("?>", "processing instruction");
        } else if (LooksAt("<!DOCTYPE") || LooksAt("<!doctype")) {
            // With no document type, a document cannot define entities, which is why ReadReference
            // knows just the five built-in names and numeric references.
            Fail("a document type declaration is not read");
        } else {
            return false;
        }
        return true;
    }

    void SkipMisc() {
        for (;;) {
            SkipSpace();
            if (AtEnd() || !SkipMarkup()) return;
        }
    }

    std::string ReadName() {
        if (AtEnd() || !IsNameStart(Peek())) Fail("expected a name");
        const std::size_t start = at_;
        while (!AtEnd() && IsNameCharacter(Peek())) ++at_;
        return std::string(text_.substr(start, at_ - start));
    }

    /// The text of `&...;` at the cursor.
    void ReadReference(std::string& out) {
        const std::size_t end = text_.find(';', at_);
        // The limit leaves at most 11 characters between the ampersand and the semicolon, so a
        // stray ampersand is not paired with a semicolon far away.
        if (end == std::string_view::npos || end - at_ > 12) Fail("unterminated reference");
        const std::string_view name = text_.substr(at_ + 1, end - at_ - 1);
        static constexpr std::pair<std::string_view, char> kEntities[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
        const auto entity = std::find_if(std::begin(kEntities), std::end(kEntities),
                                         [&](const auto& known) { return known.first == name; });
        if (entity != std::end(kEntities)) {
            out.push_back(entity->second);
        } else if (name.starts_with('#')) {
            // For the name "#x41" the digits are "41" in base 16, giving 65, the letter A. An
            // upper-case X is not taken as hex and fails as a decimal digit.
            const bool hex = name.starts_with("#x");
            const std::string_view digits = name.substr(hex ? 2 : 1);
            std::uint32_t code = 0;
            const auto [last, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            // from_chars stops quietly at the first character that is no digit, so the end must be
            // compared as well; a number too large for 32 bits comes back as an error.
            if (digits.empty() || error != std::errc() || last != digits.data() + digits.size() ||
                code == 0 || code > kLastCodePoint || (code >= kFirstSurrogate && code <= kLastSurrogate))
                Fail("bad character reference");
            AppendUtf8(code, out);
        } else {
            Fail("unknown entity \"" + std::string(name) + "\"");
        }
        // The cursor moves only now, so the failures above report the ampersand's offset.
        at_ = end + 1;
    }

    std::string ReadAttributeValue() {
        if (AtEnd() || (Peek() != '"' && Peek() != '\'')) Fail("expected a quoted value");
        // The value ends at the same kind of quote that opened it; the other kind may stand
        // inside.
        const char quote = text_[at_++];
        std::string value;
        for (;;) {
            if (AtEnd()) Fail("unterminated value");
            const char c = Peek();
            if (c == quote) break;
            if (c == '<') Fail("'<' in a value");
            // The character a reference yields goes straight into the value and is not examined
            // again. A referenced quote therefore does not end the value, and a referenced line
            // feed stays a line feed.
            if (c == '&') {
                ReadReference(value);
                continue;
            }
            // Line ends and tabs in a value stand for spaces.
            value.push_back(c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
            ++at_;
        }
        ++at_;
        return value;
    }

    Element ReadElement(int depth) {
        // ReadElement and ReadContent call each other for every level, so this limit also bounds
        // the use of the stack.
        if (depth > kDeepestNesting) Fail("elements nest too deep");
        Expect("<");
        Element element;
        element.name = ReadName();
        for (;;) {
            // Noted before the space is skipped, because an attribute needs space in front of it
            // while the end of the tag does not: a="1"b="2" fails at b.
            const bool spaced = !AtEnd() && IsSpace(Peek());
            SkipSpace();
            if (AtEnd()) Fail("unterminated tag");
            if (LooksAt("/>")) {
                at_ += 2;
                return element;
            }
            if (Peek() == '>') {
                ++at_;
                break;
            }
            if (!spaced) Fail("expected a space before an attribute");
            std::string name = ReadName();
            SkipSpace();
            Expect("=");
            SkipSpace();
            std::string value = ReadAttributeValue();
            // Names are compared exactly here, so two that differ only in case are both kept.
            if (std::any_of(element.attributes.begin(), element.attributes.end(),
                            [&](const auto& attribute) { return attribute.first == name; }))
                Fail("attribute \"" + name + "\" given twice");
            element.attributes.emplace_back(std::move(name), std::move(value));
        }
        ReadContent(element, depth);
        return element;
    }

    void ReadContent(Element& element, int depth) {
        for (;;) {
            if (AtEnd()) Fail("element \"" + element.name + "\" is not closed");
            if (LooksAt("</")) {
                at_ += 2;
                if (ReadName() != element.name) Fail("end tag of another element");
                SkipSpace();
                Expect(">");
                return;
            }
            // The order of these tests matters: end tags, CDATA and comments also begin with '<',
            // so the plain test for a child element comes after them. A CDATA section is skipped
            // whole, and markup inside it has no effect.
            if (LooksAt("<![CDATA[")) {
                at_ += 9;
                SkipPast("]]>", "CDATA section");
            } else if (SkipMarkup()) {
            } else if (Peek() == '<') {
                element.children.push_back(ReadElement(depth + 1));
            } else if (Peek() == '&') {
                // Nothing keeps the character, but a malformed or unknown reference in text still
                // fails the document.
                std::string ignored;
                ReadReference(ignored);
            } else {
                ++at_;
            }
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

// Ignores case and returns the first match. The view points into this element, so it must not
// outlive the element or a change to its attributes. An empty value is returned as such, distinct
// from an absent attribute.
std::optional<std::string_view> Element::Attribute(std::string_view key) const {
    for (const auto& [name, value] : attributes)
        if (StringUtils::EqualNoCase(name, key)) return value;
    return std::nullopt;
}

Parsed Parse(std::string_view document) {
    const std::string text = AsUtf8(document);
    // Checked after the conversion, since UTF-16 input has zero bytes in every ASCII character.
    if (text.find('\0') != std::string::npos) return {std::nullopt, "a null character", text.find('\0')};
    try {
        // The tree owns copies of its strings, so it stays valid when the local text is gone.
        return {Reader(text).Document(), {}, 0};
    } catch (const Failure& failure) {
        return {std::nullopt, failure.what, failure.offset};
    }
}

}  // namespace xml
