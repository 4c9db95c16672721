/*
 * Checks the script check-layers, which reads the order of the source folders from layers.txt and
 * refuses includes that go against it. A folder may include from those on earlier lines, and
 * folders that share a line may include from one another one way only. The tests build a small
 * tree in a scratch folder, run CheckLayers() on it and hold the result against the expected
 * complaint. A folder may order its subfolders with a layers.txt of its own, and certain headers
 * and one namespace are tied to certain folders.
 */
#include <filesystem>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "scripts/source_check.h"
#include "support/files.h"

namespace test {
namespace {

ShellResult CheckLayers(const std::string& src) { return RunSourceCheck("check-layers", src); }

TEST(CheckLayers, PassesTheEngine) { ExpectPassesTheEngine("check-layers"); }

// Here core is the first layer and build the last, so core/ may not include from build/ while
// build/ may include from core/. The forms vary the spacing, the brackets and the kind of file. An
// include in a comment does not count, but the `from` of an enum in a .schema file does, because
// the generated code includes that header.
TEST(CheckLayers, CatchesAnIncludeFromALayerBelowInEveryForm) {
    // gone/ is never created, so including from it names no folder, while extra/ exists but has no
    // line in layers.txt. The included headers are not written either: the path in the include is
    // enough for a verdict.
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
        // Makes extra/ for the one case that needs it; where the folder is already there,
        // create_directories does nothing.
        std::filesystem::create_directories(std::filesystem::path(src / planted.file).parent_path());
        WriteFile(src / planted.file, std::string("#pragma once\n") + planted.text + "\n");

        const ShellResult result = CheckLayers(src.Path());
        ExpectVerdict(result, planted.complaint);
    }
}

struct PlantedTree {
    const char* what;
    std::vector<std::pair<const char*, const char*>> files;  ///< Each file below src/, with its one line.
    const char* complaint;                                   ///< Empty where the tree is fine.
    // The lowest layer comes first. A case that leaves this out gets these five lines; one that
    // tests layers.txt itself gives its own.
    const char* layers = "platform\ncore storage\nleft right\nauthoring\ncli\n";
};

/// Plants the files in a scratch source folder of the folders that the layers list, with left/'s own layers
/// and its three subfolders where `sublayers` is given, and checks what the script says of it.
void ExpectVerdictOnTree(const std::vector<std::pair<const char*, const char*>>& files, const char* complaint,
                         const char* layers, const char* sublayers = nullptr) {
    const TempDir src;
    WriteFile(src / "layers.txt", std::string("# Folders, a layer to a line.\n") + layers);
    for (const char* folder : {"platform", "core", "storage", "left", "right", "authoring", "cli"})
        std::filesystem::create_directory(src / folder);
    // Where `sublayers` is null, left/ gets no layers.txt and its subfolders are not made in
    // advance.
    if (sublayers) {
        WriteFile(src / "left/layers.txt", std::string("# Subfolders, a layer to a line.\n") + sublayers);
        for (const char* folder : {"low", "side", "high"})
            std::filesystem::create_directory(src / (std::string("left/") + folder));
    }
    // Each text must be a single line for the line numbers in the complaints to hold. A case with
    // no files tests the layers.txt alone.
    for (const auto& [file, text] : files) {
        std::filesystem::create_directories(std::filesystem::path(src / file).parent_path());
        WriteFile(src / file, std::string("#pragma once\n") + text + "\n");
    }
    ExpectVerdict(CheckLayers(src.Path()), complaint);
}

TEST(CheckLayers, RefusesCyclesFolderOnTwoLinesForeignHeadersAndTheCommandsNamespaceOutsideTheirHome) {
    // System and library headers belong to platform/, but the command line's library belongs to
    // cli/ and is refused even in platform/. Standard C headers go by their C++ names: <cstdio>
    // passes in core/ and <stdio.h> does not. From the engine, cli/ may include authoring/ and a
    // few text and file helpers, allowed by header and not by folder: ascii.h passes, but
    // string_helpers.h beside it is refused. Namespaces are matched by whole name, so cli::detail
    // counts as cli, while client and authoring::cli_help do not.
    const PlantedTree cases[] = {
        {"folders of one line that include one way", {{"left/a.h", "#include \"right/b.h\""}}, ""},
        {"folders of one line that include both ways",
         {{"left/a.h", "#include \"right/b.h\""}, {"right/b.cpp", "#include \"left/a.h\""}},
         "an include cycle joins left/, right/: left/a.h:2 includes from right/; right/b.cpp:2 includes from "
         "left/"},
        {"a folder on two lines",
         {},
         "layers.txt:4: left/ sits on two lines, 3 and 4",
         "platform\nleft\nleft right\ncore storage\nauthoring\ncli\n"},
        {"a system header",
         {{"core/a.cpp", "#include <sys/stat.h>"}},
         "core/a.cpp:2: <sys/stat.h> is a system or library header, which only platform/ includes"},
        {"a library's header", {{"left/a.cpp", "#include <GL/gl.h>"}}, "left/a.cpp:2: <GL/gl.h> is a system"},
        {"a C header by its C name",
         {{"core/a.h", "#include <stdio.h>"}},
         "core/a.h:2: <stdio.h> is a system"},
        {"the command line's library in cli/ only, and no other",
         {{"cli/main.cpp", "#include <CLI/CLI.hpp>"}, {"cli/a.cpp", "#include <unistd.h>"}},
         "cli/a.cpp:2: <unistd.h> is a system"},
        {"the command line's library elsewhere",
         {{"platform/a.cpp", "#include <CLI/CLI.hpp>"}},
         "platform/a.cpp:2: <CLI/CLI.hpp> is the command line's library, which only cli/ includes"},
        {"the standard library, the system in platform/, the command line's library in cli/",
         {{"core/a.h", "#include <cstdio>"},
          {"left/a.h", "#include <string_view>"},
          {"platform/a.cpp", "#include <sys/stat.h>"},
          {"platform/b.cpp", "#include <libavutil/frame.h>"},
          {"cli/main.cpp", "#include <CLI/CLI.hpp>"}},
         ""},
        {"cli/ including an engine header, not through the authoring library",
         {{"cli/a.cpp", "#include \"core/errors/qk_x.h\""}},
         "cli/a.cpp:2: \"core/errors/qk_x.h\" is the engine's, of which cli/ includes only authoring/"},
        {"cli/ including from a folder with no helper of its own",
         {{"cli/main.cpp", "#include \"left/players/player.h\""}},
         "cli/main.cpp:2: \"left/players/player.h\" is the engine's"},
        {"cli/ including a helper's neighbour",
         {{"core/util/string_helpers.h", ""}, {"cli/a.cpp", "#include <core/util/string_helpers.h>"}},
         "cli/a.cpp:2: \"core/util/string_helpers.h\" is the engine's"},
        {"cli/ including the authoring library, itself, its own neighbour and the text and file helpers",
         {{"cli/a.cpp", "#include \"authoring/play_project.h\""},
          {"cli/b.cpp", "#include \"cli/commands.h\""},
          {"cli/c.cpp", "#include \"commands.h\""},
          {"cli/d.cpp", "#include \"core/util/ascii.h\""},
          {"cli/e.cpp", "#include \"core/util/string_printf.h\""},
          {"cli/f.cpp", "#include \"core/util/string_utils.h\""},
          {"cli/g.h", "#include \"storage/files/file_spec.h\""}},
         ""},
        {"the command's namespace outside cli/",
         {{"left/a.cpp", "namespace cli {"}},
         "left/a.cpp:2: namespace cli is the command's, which only cli/ opens"},
        {"a namespace within the command's",
         {{"core/a.h", "  namespace cli::detail {"}},
         "core/a.h:2: namespace cli"},
        {"the command's namespace in cli/, others of like names, and its closing comment elsewhere",
         {{"cli/a.cpp", "namespace cli {"},
          {"left/a.h", "namespace client {"},
          {"right/b.h", "namespace authoring::cli_help {"},
          {"core/a.h", "}  // namespace cli"}},
         ""},
    };
    for (const PlantedTree& planted : cases) {
        SCOPED_TRACE(planted.what);
        ExpectVerdictOnTree(planted.files, planted.complaint, planted.layers);
    }
}

struct PlantedSubtree {
    const char* what;
    std::vector<std::pair<const char*, const char*>> files;  ///< Each file below src/, with its one line.
    const char* complaint;                                   ///< Empty where the tree is fine.
    // low and side share the first line, so includes between them may go one way, and high may
    // include from both.
    const char* sublayers = "low side\nhigh\n";              ///< Those of left/.
};

TEST(CheckLayers, OrdersTheSubfoldersOfAFolderWithLayersOfItsOwn) {
    // The rules for folders hold again one level down. A cycle is reported with the short names
    // low/ and side/, but its files keep their full paths. In the last case right/low/ includes
    // from right/high/ and passes, because right/ has no layers.txt of its own.
    const PlantedSubtree cases[] = {
        {"a subfolder including from one above it",
         {{"left/low/a.h", "#include \"left/high/b.h\""}},
         "left/low/a.h:2: left/low/ may not include from left/high/"},
        {"the same in angle brackets, from a source file",
         {{"left/low/a.cpp", "#include <left/high/b.h>"}},
         "left/low/a.cpp:2: left/low/ may not include from left/high/"},
        {"subfolders of one line that include both ways",
         {{"left/low/a.h", "#include \"left/side/b.h\""}, {"left/side/b.cpp", "#include \"left/low/a.h\""}},
         "an include cycle joins low/, side/: left/low/a.h:2 includes from side/; left/side/b.cpp:2 includes "
         "from low/"},
        {"a subfolder of no line",
         {{"left/extra/a.h", "#include \"left/low/a.h\""}},
         "extra: the folder has no line in"},
        {"an include of a subfolder that is not there",
         {{"left/high/a.h", "#include \"left/gone/b.h\""}},
         "left/high/a.h:2: left/gone/ is not a folder of"},
        {"a subfolder on two lines",
         {},
         "layers.txt:3: low/ sits on two lines, 2 and 3",
         "low\nlow\nside high\n"},
        {"subfolders that include downwards, one way across a line and from themselves, beside a folder that "
         "does "
         "not order its own",
         {{"left/high/a.h", "#include \"left/low/a.h\""},
          {"left/high/b.cpp", "#include \"left/high/a.h\""},
          {"left/side/c.h", "#include \"left/low/a.h\""},
          {"left/high/d.cpp", "#include \"core/a.h\""},
          {"right/low/a.h", "#include \"right/high/b.h\""}},
         ""},
    };
    for (const PlantedSubtree& planted : cases) {
        SCOPED_TRACE(planted.what);
        // Takes the default folder list, so these cases vary only what lies in the tree and the
        // order within left/. The pointer outlives the temporary PlantedTree because it points to
        // a string literal.
        ExpectVerdictOnTree(planted.files, planted.complaint, PlantedTree{}.layers, planted.sublayers);
    }
}

}  // namespace
}  // namespace test
