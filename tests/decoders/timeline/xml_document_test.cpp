/*
 * Pins down what the small XML parser accepts, how it decodes text and which message it gives on
 * refusal. Parse returns either a root element or an error with an offset, so the tests look at
 * the root first and read the rest only when it is there. Names and values come out as UTF-8
 * whatever the encoding of the input.
 */
#include "decoders/timeline/xml_document.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(XmlDocument, ReadsElementsAndAttributesAndSkipsTheRest) {
    // Everything here that is neither an element nor an attribute has to vanish: the byte order
    // mark, declaration, comments, text, CDATA and the processing instruction. The markup inside
    // CDATA would show up as a third child if it were parsed.
    const xml::Parsed good = xml::Parse(
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- made by hand -->\n"
        "<timeline a='1 &amp; 2'>text <![CDATA[<not an element>]]> &lt;\n"
        "  <group TYPE=\"vid&#101;o\" name=\"&#xC9;t\xC3\xA9\"><?pi?><track/></group>\n"
        "  <group type='audio'\n    rate=\"48000\"></group >\n"
        "</timeline>\n<!-- end -->\n");
    ASSERT_TRUE(good.root) << good.error << " at " << good.offset;
    const xml::Element& root = *good.root;
    EXPECT_EQ(root.name, "timeline");
    // Attribute names are matched without regard to case: a is found as A, and TYPE below as type.
    EXPECT_EQ(root.Attribute("A"), "1 & 2");
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[0].Attribute("type"), "video");
    // The reference &#xC9; is encoded to the bytes C3 89, while the raw bytes C3 A9 pass through
    // unchanged.
    EXPECT_EQ(root.children[0].Attribute("name"), "\xC3\x89t\xC3\xA9");
    ASSERT_EQ(root.children[0].children.size(), 1u);
    EXPECT_EQ(root.children[0].children[0].name, "track");
    EXPECT_EQ(root.children[1].Attribute("rate"), "48000");
    // A missing attribute tests as false, so callers can tell it apart and apply a default.
    EXPECT_FALSE(root.children[1].Attribute("missing"));
}

TEST(XmlDocument, ReadsUtf16WithItsMark) {
    const std::u16string text = u"<timeline v=\"\u00E9\"/>";
    for (const bool little : {true, false}) {
        std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        for (const char16_t unit : text) {
            const char low = static_cast<char>(unit & 0xFF);
            const char high = static_cast<char>(unit >> 8);
            // The two bytes of each unit are laid out by hand, so the result does not depend on
            // the byte order of the machine running the test.
            bytes += little ? std::string{low, high} : std::string{high, low};
        }
        const xml::Parsed parsed = xml::Parse(bytes);
        ASSERT_TRUE(parsed.root) << parsed.error;
        EXPECT_EQ(parsed.root->Attribute("v"), "\xC3\xA9");
    }
}

TEST(XmlDocument, RefusesWhatIsNotWellFormedOrDefinesEntities) {
    std::string deep;
    // Both loops include the limit, so the document nests one element more than kDeepestNesting.
    // It is well formed otherwise, which leaves the depth as the one reason to refuse it.
    for (int i = 0; i <= xml::kDeepestNesting; ++i) deep += "<a>";
    for (int i = 0; i <= xml::kDeepestNesting; ++i) deep += "</a>";
    // Each document has one fault, and the exact message shows that this fault was the one found.
    // The null character case passes its length, 3 + 1 + 4 = 8 bytes, because a string built from
    // the bare literal would end at the null and be refused as an unclosed element instead.
    const struct {
        std::string document;
        std::string why;
    } cases[] = {
        {"", "no root element"},
        {"<!DOCTYPE t [<!ENTITY e SYSTEM \"/etc/passwd\">]><t>&e;</t>",
         "a document type declaration is not read"},
        {"<t a=\"&e;\"/>", "unknown entity \"e\""},
        {"<t a=\"&#0;\"/>", "bad character reference"},
        {"<t a=\"&#xD800;\"/>", "bad character reference"},
        {"<t a=\"&#x110000;\"/>", "bad character reference"},
        {"<t a=\"1\" a=\"2\"/>", "attribute \"a\" given twice"},
        {"<t a=1/>", "expected a quoted value"},
        {"<t a=\"<\"/>", "'<' in a value"},
        {"<t a=\"1\"b=\"2\"/>", "expected a space before an attribute"},
        {"<t><u></t></u>", "end tag of another element"},
        {"<t>", "element \"t\" is not closed"},
        {"<t/><u/>", "content after the root element"},
        {"<t><!-- open </t>", "unterminated comment"},
        {"<t a=\"x", "unterminated value"},
        {std::string("<t>\0</t>", 8), "a null character"},
        {deep, "elements nest too deep"},
    };
    for (const auto& c : cases) {
        const xml::Parsed parsed = xml::Parse(c.document);
        EXPECT_FALSE(parsed.root) << c.document;
        EXPECT_EQ(parsed.error, c.why) << c.document;
    }
}

}  // namespace
