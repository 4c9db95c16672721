/*
 * Pins down how text is compared, split, joined, converted and stored, mostly at the edges:
 * unclosed quotes, missing fields, numbers too large, bytes that are not UTF-8. The cases share no
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include "core/util/length_prefixed.h"
#include "core/util/string_utils.h"
#include "core/util/unicode.h"
#include "support/files.h"

namespace {

TEST(StringUtils, ComparesByLowerCaseAsciiBytes) {
    // The result is the difference of the first unequal bytes, 'c' - 'e' = -2; where one text is
    // the start of the other it is 1 here.
    EXPECT_EQ(StringUtils::CompareNoCase("abc", "ABE"), -2);
    EXPECT_EQ(StringUtils::CompareNoCase("abc", "AB"), 1);
    // '_' is 0x5F, between 'A' (0x41) and 'a' (0x61), so folding to upper case instead would turn
    // the order round.
    EXPECT_LT(StringUtils::CompareNoCase("_", "A"), 0);
    EXPECT_GT(StringUtils::CompareNoCase("é", "z"), 0);
    EXPECT_FALSE(StringUtils::EqualNoCase("é", "É"));
}

TEST(StringUtils, FieldsRespectBracketsAndQuotes) {
    EXPECT_EQ(StringUtils::GetField("a,(b,[c,d]),e", 2, ','), "(b,[c,d])");
    EXPECT_EQ(StringUtils::GetField("a,\"b,c\",,d", 4, ','), "d");
    EXPECT_EQ(StringUtils::GetField("a,\"b,c", 2, ','), "\"b,c");
    EXPECT_EQ(StringUtils::GetField("a,b", 0, ','), "");
    EXPECT_EQ(StringUtils::GetField("a,b", 3, ','), "");
}

TEST(StringUtils, ListsNamesAsASentenceDoes) {
    EXPECT_EQ(StringUtils::ListOf({}), "");
    EXPECT_EQ(StringUtils::ListOf({"a"}), "a");
    EXPECT_EQ(StringUtils::ListOf({"a", "b"}), "a and b");
    EXPECT_EQ(StringUtils::ListOf({"a", "b", "c"}), "a, b and c");
    EXPECT_EQ(StringUtils::ListOf({"a", "b", "c"}, "or"), "a, b or c");
}

TEST(StringUtils, StaysWithinBounds) {
    char buffer[4];
    EXPECT_STREQ(StringUtils::CopyToBuffer("0123456789", buffer), "012");
    // The length byte promises nine characters but two follow, so the result ends with the data.
    EXPECT_EQ(StringUtils::FromPascal(test::FromHex("09 61 62")), "ab");
    EXPECT_EQ(StringUtils::ToLong(" -12x"), -12);
    EXPECT_EQ(StringUtils::ToLong("99999999999"), 2147483647);
    EXPECT_EQ(StringUtils::ToLong("x"), 0);
}

TEST(Unicode, AnyHostBytesSurviveWidening) {
    // A byte that is not UTF-8 becomes a lone low surrogate, 0xDC00 + 0xFF = 0xDCFF, which leads
    // back to the same byte.
    EXPECT_EQ(unicode::ConvertByteToWide("é映😀\xFF"), u"é映😀\xDCFF");
    const test::Bytes noise = test::RandomBytes(20000);
    for (const std::string& text :
         {std::string(noise.begin(), noise.end()), std::string("\xED\xB2\x80\xC0\x80\xE6\x98")}) {
        EXPECT_EQ(unicode::ConvertUnicodeToLocalEncoding(unicode::ConvertByteToWide(text)), text);
    }
    EXPECT_EQ(unicode::ConvertUnicodeToLocalEncoding(u"a\xD800"), std::nullopt);
    EXPECT_EQ(unicode::ConvertWideToByte(u"a\xD800"), "a\uFFFD");
}

TEST(Unicode, StoredTextIsWrittenByUnitAndReadEitherWay) {
    // The emoji is the pair D83D DE00, and each half is written as three bytes of its own.
    EXPECT_EQ(unicode::EncodeStoredText(u"😀"), "\xED\xA0\xBD\xED\xB8\x80");
    EXPECT_EQ(unicode::DecodeStoredText("\xED\xA0\xBD\xED\xB8\x80😀\x80z\xE6"), u"😀😀\uFFFDz\uFFFD");
}

TEST(LengthPrefixed, HoldsAtMost255Characters) {
    std::string text = "abc";
    EXPECT_STREQ(CToLengthPrefixed(text.append(1, '\0').data()), "\3abc");
    text.assign(300, 'x');
    EXPECT_EQ(CToLengthPrefixed(text.data())[0], '\xFF');
}

}  // namespace
