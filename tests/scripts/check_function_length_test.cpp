/*
 * Checks the script check-function-length, which refuses a function body of more than 80 lines
 * unless a note above it or an entry in long_functions.txt gives a reason. Function() builds
 * bodies of a known length, the tests write them into a scratch source folder, and
 * CheckFunctionLength() runs the script there. ExpectVerdict() then holds the result against the
 * expected complaint.
 */
#include <string>

#include <gmock/gmock.h>

#include "scripts/source_check.h"
#include "support/files.h"

namespace test {
namespace {

ShellResult CheckFunctionLength(const std::string& src) {
    return RunSourceCheck("check-function-length", src);
}

// A function whose body runs `lines` lines from brace to brace, with `inside` as its first statement.
std::string Function(const std::string& head, int lines, const std::string& inside = "") {
    std::string text = head + " {\n" + inside + "\n";
    for (int line = 3; line < lines; ++line) text += "    ++n;\n";
    return text + "}\n";
}

TEST(CheckFunctionLength, PassesTheEngine) {
    const ShellResult result = CheckFunctionLength(SourcePath("src"));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
}

TEST(CheckFunctionLength, CountsTheBodyFromBraceToBrace) {
    struct Case {
        const char* what;
        std::string text;
        const char* complaint;  ///< Empty where the text is fine.
    };
    // The body opens on the last of these three lines, so the whole function has 82 lines but only
    // 80 from brace to brace.
    const std::string kLongSignature = "int Draw(int a,\n         int b,\n         int c)";
    // If an opening brace in a literal or comment were counted, Draw would run on through Other,
    // 21 + 70 = 91 lines, and be refused. In 1'000; g('{') the quote within the number must not
    // start a character literal, or the brace in the real literal would be taken for code.
    const Case cases[] = {
        {"81 lines", Function("int Draw(int n)", 81), "a.cpp:2: Draw runs 81 lines, over 80"},
        {"80 lines", Function("int Draw(int n)", 80), ""},
        {"a signature that is not counted", kLongSignature + Function("", 80), ""},
        {"a member of a class in a header",
         "struct Pen {\n" + Function("    int Draw(int n) const", 81) + "};", "a.cpp:3: Draw runs 81 lines"},
        {"a constructor's initialiser list", "Pen::Pen(int n)\n    : n_(n),\n      m_{n}" + Function("", 81),
         "a.cpp:2: Pen runs 81 lines"},
        {"closing braces in literals and comments",
         Function("int Draw(int n)", 81, "    f(\"}\", '}', R\"x(})\")x\", u8R\"(})\"); // }\n    /* } */"),
         "a.cpp:2: Draw runs 82 lines"},
        {"opening braces in literals and comments",
         Function("int Draw(int n)", 20, "    f(\"{\", '{', R\"({)\"); // {\n    /* { */") +
             Function("int Other(int n)", 70),
         ""},
        {"a digit separator before a brace", Function("int Draw(int n)", 81, "    n = 1'000; g('{');"),
         "Draw runs 81 lines"},
        {"a brace in a macro", "#define OPEN {\n#define CLOSE \\\n    }\n" + Function("int Draw(int n)", 81),
         "a.cpp:5: Draw runs 81 lines"},
        {"a note that says why",
         "// Long: the table reads best in one piece.\n" + Function("int Draw(int n)", 81), ""},
        {"a note among other comments",
         "/// Draws.\n// Long: one state machine,\n// whose states share locals.\n" +
             Function("int Draw(int n)", 81),
         ""},
        {"a note above the template line",
         "// Long: the table reads best in one piece.\ntemplate <typename T>\n" +
             Function("int Draw(T n)", 81),
         ""},
        {"a note without a reason", "// Long:\n" + Function("int Draw(int n)", 81), "Draw runs 81 lines"},
        {"a note that is not just above",
         "// Long: the table reads best in one piece.\nint k = 0;\n" + Function("int Draw(int n)", 81),
         "Draw runs 81 lines"},
    };
    for (const Case& planted : cases) {
        SCOPED_TRACE(planted.what);
        const TempDir src;
        WriteFile(src / "a.cpp", "#pragma once\n" + planted.text);

        const ShellResult result = CheckFunctionLength(src.Path());
        ExpectVerdict(result, planted.complaint);
    }
}

TEST(CheckFunctionLength, AcceptsTheListedFunctionsAndRefusesAStaleEntry) {
    // An entry excuses one function by its file and name, and only with a reason. It must go once
    // the function fits: Short has exactly 80 lines, so its entry is stale.
    const Planted cases[] = {
        {"long_functions.txt", "a.cpp Draw until the writer takes one codec", ""},
        {"long_functions.txt", "a.cpp Draw",
         "long_functions.txt:3: an entry needs a file, a function and the reason"},
        {"long_functions.txt", "a.cpp Other until later", "a.cpp:2: Draw runs 81 lines"},
        {"long_functions.txt", "a.cpp Draw until later\nb.cpp Short until later",
         "long_functions.txt:4: Short in b.cpp is no longer a function over 80 lines; remove its entry"},
    };
    for (const Planted& planted : cases) {
        SCOPED_TRACE(planted.text);
        const TempDir src;
        WriteFile(src / "a.cpp", "#pragma once\n" + Function("int Draw(int n)", 81));
        WriteFile(src / "b.cpp", Function("int Short(int n)", 80));
        WriteFile(src / planted.file, std::string("# file  function  reason\n\n") + planted.text + "\n");

        const ShellResult result = CheckFunctionLength(src.Path());
        ExpectVerdict(result, planted.complaint);
    }
}

}  // namespace
}  // namespace test
