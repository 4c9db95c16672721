#include <filesystem>

#include <gmock/gmock.h>

#include "support/files.h"
#include "support/locations.h"
#include "support/shell.h"

namespace test {
namespace {

ShellResult CheckLayers(const std::string& src) {
    return RunShell(Quoted(SourcePath("scripts/check-layers")) + " " + Quoted(src));
}

TEST(CheckLayers, PassesTheEngine) {
    const ShellResult result = CheckLayers(SourcePath("src"));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
}

struct Planted {
    const char* file;
    const char* text;
    const char* complaint;  ///< Empty where the text is fine.
};

TEST(CheckLayers, CatchesAnIncludeFromALayerBelowInEveryForm) {
    const Planted cases[] = {
        {"core/a.h", "#include \"build/plan.h\"", "core/a.h:2: core/ may not include from build/"},
        {"core/a.h", "  #include \"build/plan.h\"", "core/a.h:2: core/ may not include from build/"},
        {"core/a.cpp", "#  include \"build/plan.h\"", "core/a.cpp:2: core/ may not include from build/"},
        {"core/a.h", "#include <build/plan.h>", "core/a.h:2: core/ may not include from build/"},
        {"core/a.h", "#include \"gone/plan.h\"", "core/a.h:2: gone/ is not a folder of"},
        {"extra/a.h", "#include \"core/a.h\"", "extra: the folder has no line in"},
        {"schema/kinds.schema", "enum Mode : int32 from \"build/mode.h\"",
         "kinds.schema:2: generated code may not include from build/"},
        {"build/a.h", "#include \"core/a.h\"", ""},
        {"core/a.h", "#include <vector>", ""},
        {"core/a.h", "// #include \"build/plan.h\"", ""},
        {"schema/kinds.schema", "enum Mode : int32 from \"core/mode.h\"", ""},
    };
    for (const Planted& planted : cases) {
        SCOPED_TRACE(planted.text);
        const TempDir src;
        WriteFile(src / "layers.txt", "# Folders, a layer to a line.\ncore\nschema\nbuild\n");
        for (const char* folder : {"core", "schema", "build"})
            std::filesystem::create_directory(src / folder);
        std::filesystem::create_directories(std::filesystem::path(src / planted.file).parent_path());
        WriteFile(src / planted.file, std::string("#pragma once\n") + planted.text + "\n");

        const ShellResult result = CheckLayers(src.Path());
        if (*planted.complaint == '\0') {
            EXPECT_EQ(result.status, 0) << result.err;
            continue;
        }
        EXPECT_EQ(result.status, 1);
        EXPECT_THAT(result.err, testing::HasSubstr(planted.complaint));
    }
}

}  // namespace
}  // namespace test
