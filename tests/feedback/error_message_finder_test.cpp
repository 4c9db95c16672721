/*
 * Checks the parser of message files and the finder that builds one text from several of them. A
 * record is a code, a key word and a text that runs to the end of the line; `WriteUtf16` writes
 * such records in either byte order. The finder's language is set by a static call and outlasts a
 * test, so the test that changes it returns to English.
 */
#include "feedback/error_message_finder.h"

#include <gtest/gtest.h>

#include "core/errors/general_messages.h"
#include "feedback/error_map_file.h"
#include "support/errors.h"
#include "support/files.h"

namespace {

using enum CErrorMessageFinder::ErrorLanguage;

void WriteUtf16(const std::string& path, std::u16string_view text, bool big_endian = true) {
    test::Bytes bytes;
    for (const char16_t unit : text) {
        // Visits the high byte first for big-endian and last otherwise: U+FEFF becomes FE FF or FF
        // FE.
        for (const bool high : {big_endian, !big_endian}) bytes.push_back(high ? unit >> 8 : unit & 0xFF);
    }
    test::WriteFile(path, bytes);
}

TEST(ErrorMapFile, ReadsEitherByteOrderAndEveryLineEnd) {
    // The records end in CR LF, U+2028, LF and CR, and U+FFFF ends the whole file, so code 9 is
    // not found. The first record of a code wins, and spaces within and after its text are kept. A
    // hexadecimal code takes no sign, while `xFFFFFFF0` is read as the 32-bit value -16.
    const std::u16string records =
        u"-5 Key  Größe  zwei \r\n"
        u"-5 Again second\u2028"
        u"x-10 Signed not-a-code\n"
        u"\txFFFFFFF0 Hex sixteen\r"
        u"7 KeyAlone\n"
        u"8 Last end\uFFFF\n"
        u"9 Beyond the end";
    const test::TempDir folder;
    WriteUtf16(folder / "plain", records);
    // "plain" has no byte order mark and is big-endian, so that order is the default.
    WriteUtf16(folder / "big", u'\uFEFF' + records);
    WriteUtf16(folder / "little", u'\uFEFF' + records, false);

    const std::pair<int, std::u16string> expected[] = {
        {-5, u"Größe  zwei "}, {-16, u"sixteen"}, {7, u""}, {8, u"end"}, {9, u""}};
    for (const char* name : {"plain", "big", "little"}) {
        const CErrorMapFile file(folder / name);
        for (const auto& [code, text] : expected) EXPECT_EQ(file.GetText(code), text) << name << ' ' << code;
    }
    const test::CapturedDiagnostics quiet;
    // A missing file and a folder both give empty texts instead of an exception.
    EXPECT_EQ(CErrorMapFile(folder / "missing").GetText(-5), u"");
    EXPECT_EQ(CErrorMapFile(folder.Path()).GetText(-5), u"");
}

TEST(ErrorMessageFinder, FallsBackToEnglishWithoutMessageFiles) {
    const CErrorMessageFinder finder;
    EXPECT_EQ(finder.GenerateMsgErrStrLS(msg::kUserCancel), "User cancel");
    EXPECT_EQ(finder.GetErrMsgLS(-19012, ErrorFamily::DVD), "Unknown error");
}

TEST(ErrorMessageFinder, CombinesTheFilesOfAFamilyInTheCurrentLanguage) {
    const test::TempDir host;
    const std::string german = host / "ErrorMessages/German/";
    // One code with a different text in each file, so that the result shows which file was read.
    WriteUtf16(german + "DVDErrMessages.txt", u"-19012 K Abgebrochen");
    WriteUtf16(german + "Win/OSErrMessages.txt", u"-19012 K System");
    WriteUtf16(german + "TRQSErrMessages.txt", u"-19012 K Datei");
    // Code -1 gives the text for an unknown code, and -901 the word put before the alternatives.
    WriteUtf16(german + "HighLevelErrMessages.txt", u"-1 K Unbekannt\n-901 K oder ");
    ASSERT_TRUE(CErrorMessageFinder::SetLanguage(German, host.Path()));
    // A language that is refused leaves German in force, as the checks below need.
    EXPECT_FALSE(CErrorMessageFinder::SetLanguage(CErrorMessageFinder::ErrorLanguage{13}));

    const CErrorMessageFinder finder;
    EXPECT_EQ(finder.GenerateMsgErrStrLS(msg::kUserCancel), R"(Abgebrochen (oder "System", "Datei"))");
    EXPECT_EQ(finder.GetErrMsgWS(-19012, ErrorFamily::DVD), u"Abgebrochen");
    EXPECT_EQ(finder.GetErrMsgLS(-19012, ErrorFamily::OS), "System");
    EXPECT_EQ(finder.GetErrMsgLS(-19012, ErrorFamily::HD), "Unbekannt");
    EXPECT_EQ(finder.GetErrMsgHL(-2, "fallback"), "fallback");
    EXPECT_EQ(finder.GenerateMsgErrStrLS(FreeTextMessage("As it is")), "As it is");
    CErrorMessageFinder::SetLanguage(English);
}

}  // namespace
