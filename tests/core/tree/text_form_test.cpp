/*
 * Pins the text form of trees in both directions. Parsing a text and writing it again shows how
 * layouts and scalars are normalised, and writing an array and parsing it again shows that nothing
 * is lost. The last test feeds faulty texts and checks both messages of the error: the terse
 * what() and the sentence from Describe().
 */
#include <gmock/gmock.h>

#include "core/tree/text_reader.h"
#include "support/files.h"
#include "support/trees.h"

namespace {

using AVTreeNode::Format;
using test::ParseNode;
using test::TextOf;

TEST(TextForm, LaysOutNestedContainers) {
    // Semicolons between fields may be missing, and the lone \r ends the line comment, so the
    // brace inside it closes nothing. The writer sorts fields by name, lowers hex digits and puts
    // each array entry's index in a comment.
    EXPECT_EQ(TextOf(*ParseNode(
                  "root = { z = [] name = \"a\\tb\" list = [{x = 1}, n = 2] /* * */ a = $1F // }\r}")),
              "root = \n{\n\ta = $1f;\n\tlist = \n\t[\n/*0*/\t{\n\t\t\tx = 1;\n\t\t},\n/*1*/\tn = 2\n\t];\n"
              "\tname = \"a\\tb\";\n\tz = [];\n}");
}

TEST(TextForm, ReadsAndSpellsScalars) {
    // Each pair is the input and its normal spelling. A plain integer above 32 bits is capped at
    // 4294967295, while hexadecimal keeps its last 16 digits. Binary is padded to 32 digits, or to
    // 64 when it has more: 33 ones get 31 zeros in front. A minus sign makes a double. In strings
    // an unknown escape loses its backslash and \r\n becomes \n. Hexadecimal strings are written
    // in groups of four bytes, 32 bytes a line, so 34 bytes leave aa01 for the second line.
    const std::pair<std::string, std::string> cases[] = {
        {"TRUE", "true"},
        {"+5", "5"},
        {"4294967296", "4294967295"},
        {"18446744073709551615ULL", "18446744073709551615ULL"},
        {"$", "$0"},
        {"$123456789abcdef01", "$23456789abcdef01"},
        {"%101", "%" + std::string(29, '0') + "101"},
        {"%" + std::string(33, '1'), "%" + std::string(31, '0') + std::string(33, '1')},
        {"-5", "-5.0000000000000000000"},
        {"-0", "-0.0000000000000000000"},
        {".1", "0.10000000000000000555"},
        {"1.E+21", "1.0000000000000000000e+21"},
        {"1.0e-999", "0.0000000000000000000"},
        {R"("\xE9\"\q\$\\)"
         "\r\n",
         R"("\xe9\"q$\\\n")"},
        {"\"\\$" + std::string(66, 'A') + "\n 01\"",
         "\"\\$aaaaaaaa aaaaaaaa aaaaaaaa aaaaaaaa aaaaaaaa aaaaaaaa aaaaaaaa aaaaaaaa\n   aa01\""},
    };
    for (const auto& [text, spelled] : cases) EXPECT_EQ(TextOf(*ParseNode(text)), spelled) << text;
}

TEST(TextForm, AnyBytesAndDoublesSurvive) {
    const test::Bytes noise = test::RandomBytes(3000);
    AVTreeArray array;
    for (const Format format : {Format::Plain, Format::Hexadecimal}) {
        array.AddLeaf({}, std::string(noise.begin(), noise.end()), format);
    }
    // A third has no finite binary form, and the last two are the largest and the smallest
    // positive double, so too few digits or a careless range check would show.
    for (const double value : {1.0 / 3, -1e19, 1.7976931348623157e308, 5e-324}) array.AddLeaf({}, value);
    EXPECT_EQ(*ParseNode(TextOf(array)), array);
}

TEST(TextForm, StopsAfterTheNode) {
    std::istringstream in("{a = 1}5x3");
    EXPECT_TRUE(AVTreeNode::Create(in)->IsTree());
    EXPECT_EQ(TextOf(*AVTreeNode::Create(in)), "5");
    // The reader must not swallow what follows the node. A bare number ends before the first
    // character it cannot use, although the same run-on is refused inside a field, as 0x10 is
    // below.
    EXPECT_EQ(in.get(), 'x');
}

TEST(TextForm, ReportsFaultsWithTheirLineAndFieldInTheUsersWords) {
    struct Row {
        std::string text;
        std::string what;
        std::string described;
    };
    // Two braces and 300 brackets pass the limit of 256 levels; the row of 256 brackets alone
    // stays within it and fails only at the end of the text.
    const std::string deep = "{ a = { b = " + std::string(300, '[');
    const Row rows[] = {
        {" /* \r\n */ // x\r", "Error parsing AVTree: line 2; unexpected EOF",
         "line 3: the file ends where its value belongs"},
        {R"("\x4g")", "line 0; bad token", "line 1: its text holds a malformed escape"},
        {"{ a = \"\\$0\" }", "bad token", "line 1, field a: its text holds a malformed escape"},
        {"\"\\", "bad token", "line 1: its text holds a malformed escape"},
        {"{ a = { b = 1;", "identifier required", "line 1, field a: the file ends inside it"},
        {"{ a = { b = 1; 2 } }", "identifier required", "line 1, field a: a field in braces has no name"},
        {"{ a 1 }", "equals sign required", "line 1, field a: no \"=\" follows its name"},
        // Doubles are written with a point: an exponent after digits alone is refused by its field.
        {"{ Cb = 1e5; }", "bad token",
         "line 1, field Cb: the number 1e5 has an exponent without a point, which no project file holds"},
        {"{ a = { Astrm = 1e-300 } }", "bad token",
         "line 1, field a/Astrm: the number 1e-300 has an exponent without a point, which no project file "
         "holds"},
        {"{ a = [7, 2E+3] }", "bad token",
         "line 1, field a: the number 2E+3 has an exponent without a point, which no project file holds"},
        // A sign or a point alone, or a number that runs on into letters, is no number of a project file
        // either, where "+" was read as 0 and "0x10" as 0 followed by a field's name.
        {"{ Cb = + }", "bad token",
         "line 1, field Cb: the number + has no digits, which no project file holds"},
        {"{ a = [1, -] }", "bad token",
         "line 1, field a: the number - has no digits, which no project file holds"},
        {"{ a = .; }", "bad token",
         "line 1, field a: the number . has no digits, which no project file holds"},
        {"{ Cb = 0x10; }", "bad token",
         "line 1, field Cb: the number 0x10 runs on into letters, which no project file holds"},
        {"{ a = -2.5f }", "bad token",
         "line 1, field a: the number -2.5f runs on into letters, which no project file holds"},
        {"{ a = 2.5e; }", "bad token",
         "line 1, field a: the number 2.5e has an exponent of no digits, which no project file holds"},
        {"{ a = 7U; }", "bad token",
         "line 1, field a: the number 7U runs on into letters, which no project file holds"},
        {"{ a = [1 2] }", "comma expected",
         "line 1, field a: two entries of its list have no comma between them"},
        {"{ a = [1,\n]; }", "Urecognized node at line 1", "line 2, field a: its value is missing"},
        {"a = truex", "Urecognized node at line 0", "line 1, field a: its value is missing"},
        {"{ a = 1\n A = { b = 1 } }", "Item A already exists in tree ",
         "line 2, field A: the field is given twice"},
        {std::string(256, '['), "unexpected EOF", "line 1: the file ends where its value belongs"},
        {deep, "nesting too deep", "line 1, field a/b: it nests more than 256 fields deep"},
        {"{ a = { b = { c = { d = { e = { f = { g = { h = { 1", "identifier required",
         "line 1, field a/b/c/d/.../g/h: a field in braces has no name"},
    };
    for (const Row& row : rows) {
        // Some rows are hundreds of brackets long, so the trace shows only their start.
        SCOPED_TRACE(row.text.substr(0, 40));
        try {
            ParseNode(row.text);
            ADD_FAILURE() << "read";
        } catch (const AVTreeNode::TextFormError& error) {
            // Rows give just the tail of the message, as the beginning is the same for all and
            // spelled out once, in the first row.
            EXPECT_THAT(error.what(), testing::EndsWith(row.what));
            EXPECT_EQ(error.Describe(), row.described);
        }
    }
}

}  // namespace
