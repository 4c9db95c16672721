/*
 * Pins the language table's fixed indexes and the mapping from file tags to two-letter codes.
 */
#include "core/media/languages.h"

#include <gtest/gtest.h>

namespace {

using namespace ULanguages;

TEST(LanguagesTest, TheIndexesThatHostsStoreDoNotMove) {
    const std::pair<std::uint32_t, const char*> cases[] = {{0, "ab"},  {28, "en"},  {38, "de"},
                                                           {44, "iw"}, {108, "es"}, {135, "zu"}};
    for (const auto& [index, letters] : cases) {
        // A code packs two letters with the first in the high byte: "en" is 0x656E.
        EXPECT_EQ(GetIndexToCode(index), letters[0] << 8 | letters[1]) << letters;
        EXPECT_EQ(GetCodeToIndex(GetIndexToCode(index)), index);
    }
    EXPECT_FALSE(IsLegalIndex(136));
    // Hebrew is listed under its older code "iw", so "he" is refused here, while the tag "heb"
    // below maps to "iw".
    EXPECT_THROW(GetCodeToIndex('h' << 8 | 'e'), std::range_error);
}

TEST(LanguagesTest, TheTagsOfMediaFilesGiveTheirLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"eng", "en"}, {"deu", "de"}, {"ger", "de"}, {"FRE", "fr"}, {"heb", "iw"}, {"es", "es"},
        {"DE", "de"},  {"und", ""},   {"qaa", ""},   {"xx", ""},    {"", ""},      {"english", ""},
    };
    for (const auto& [tag, letters] : cases) {
        // Zero stands for no language, the result for unknown, empty and overlong tags.
        const std::uint16_t code = *letters == 0 ? 0 : letters[0] << 8 | letters[1];
        EXPECT_EQ(CodeOfTag(tag), code) << tag;
    }
}

}  // namespace
