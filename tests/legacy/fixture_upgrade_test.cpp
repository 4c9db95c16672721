/*
 * Takes projects of versions 1 to 11 through opening, saving, building and playing. The fixtures
 * are texts in which a token stands for the folder; `Fixture` puts in the temporary one, where the
 * constructor has left the clip and the session file. What is saved is compared with an expected
 * text before the project is changed for the build.
 */
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "cli/authoring/project.h"
#include "cli/authoring/title_media.h"
#include "core/tree/av_tree.h"
#include "image/image_script.h"
#include "image/image_source.h"
#include "macros/project/project_file.h"
#include "project/root/zr_editor.h"
#include "schema/deduva/to_do.h"
#include "support/authored_project.h"
#include "support/builds.h"
#include "support/dvd_readers.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/locations.h"
#include "support/trees.h"

namespace {

using namespace ZREditorMacros;

constexpr char kDirectoryToken[] = "@DIR@";

std::string WithDirectory(std::string text, const std::string& directory) {
    // The search goes on behind the inserted directory, so a token within that name is not
    // replaced again and the loop ends.
    for (std::size_t at = text.find(kDirectoryToken); at != std::string::npos;
         at = text.find(kDirectoryToken, at + directory.size()))
        text.replace(at, sizeof kDirectoryToken - 1, directory);
    return text;
}

/// Of each entry's session only where its file is and its version: the rest is the session layer's copy of
/// the file.
void KeepSessionReferencesOnly(AVTree& project) {
    const AVTreeRef entries = project.Lookup("sessionFiles");
    // A project without session files has nothing to trim.
    if (!entries.IsTree()) return;
    for (AVTreeRef entry : entries.AsTree()) {
        const AVTreeRef session = entry.AsTree().Lookup("session");
        if (!session.IsTree()) continue;
        AVTree& fields = session.AsTree();
        // Runs from the last field down, so that a deletion does not shift the fields still to be
        // visited. The test comes before the decrement, which lets the unsigned index stop after
        // 0: a size of 3 gives 2, 1, 0.
        for (std::uint32_t index = fields.Size(); index-- > 0;) {
            // A copy, since the name is still needed while its field is being deleted.
            const std::string name = fields.At(index).Name();
            if (name != "SessionFileRef" && name != "CurrentVersion") fields.Delete(name);
        }
    }
}

/// An old project, written by hand, beside the test clip and the session file that it names.
class FixtureUpgrade : public testing::Test {
protected:
    FixtureUpgrade() {
        const test::CapturedDiagnostics quiet;
        const std::string clip = test::MakeClip(
            folder, "clip.mpg", {.seconds = 4, .aspect = "16:9", .audio = "-c:a ac3 -b:a 448k -ac 2"});
        // This project is not opened again; it is made for the session file that the import leaves
        // beside the clip.
        const cli::Project scratch(FileSpec(folder / "scratch.zr"), cli::Project::IfMissing::Create);
        cli::ImportTitleMedia(scratch.Root(), FileSpec(clip), {}, {});
    }

    std::string Fixture(const std::string& name) const {
        return WithDirectory(test::ReadTextFile(test::SourcePath("tests/legacy/fixtures/" + name)),
                             folder.Path());
    }

    const test::CapturedDiagnostics diagnostics;
    const test::TempDir folder;
};

TEST_F(FixtureUpgrade, EveryVersionOpensAsTheProjectOfToday) {
    struct Row {
        const char* version;
        const char* fixture;  ///< A version without a step of its own is the next one's, marked older.
    };
    const Row rows[] = {{"v11", "v11"}, {"v09", "v09"}, {"v08", "v08"}, {"v07", "v08"}, {"v06", "v06"},
                        {"v05", "v05"}, {"v04", "v04"}, {"v03", "v03"}, {"v02", "v02"}, {"v01", "v01"}};
    for (const auto& [version, fixture] : rows) {
        SCOPED_TRACE(version);
        const std::string file = folder / (std::string(version) + ".zr");
        std::string text = Fixture(std::string(fixture) + ".zr");
        // Holds for v07 alone, which borrows the text of v08.
        if (std::string_view(version) != fixture) {
            // `version + 1` steps over the "v": "v07" gives 7 and thus "VersionNumber = 7;".
            const std::string marked = "VersionNumber = " + std::to_string(std::stoi(version + 1)) + ";";
            // Replaces as many characters as the new text has, so the old number must have the
            // same count of digits, as 8 and 7 do.
            text.replace(text.find("VersionNumber = "), marked.size(), marked);
        }
        test::WriteFile(file, text);
        const test::Bytes before = test::ReadFile(file);

        AVTree tree;
        // The tree already holds a new project under another name when the old one is opened into
        // it. The save below must still go to the opened file.
        CreateZR(tree, FileSpec(folder / (std::string(version) + "_host.zr")), {}, {}, {});
        OpenZR(tree, FileSpec(file), {}, {}, {});
        // Opening upgrades the tree in memory only; the file keeps its bytes until `SaveZR`.
        EXPECT_EQ(test::ReadFile(file), before);
        const ZREditor project(&tree, {});
        EXPECT_EQ(project.GetVersionNumber(), ZREditor::kCurrentVersion);

        SaveZR(project);
        const AVTreeBasePtr saved = ReadProject(FileSpec(file));
        // Only the saved side is trimmed, so an expected file must hold no more than these two
        // fields for a session.
        KeepSessionReferencesOnly(saved->AsTree());
        const AVTreeBasePtr expected = test::ParseNode(Fixture(std::string(fixture) + ".expected.zr"));
        EXPECT_EQ(test::TextOf(*saved), test::TextOf(*expected));

        // Changed after the save and the comparison, so that neither setting shows up in the saved
        // text.
        project.GetToDo().SetHasBeenChecked(true);
        const Image::ImageScript script = project.GetImageScript();
        script.GetImageSource().GetImageFolders().GetProjectSlot().SetIsAuthoringScript(true);
        const std::string image = folder / (std::string(version) + ".iso");
        test::Build(script, image);
        test::DVDReader reader(image);
        reader.Open(0);
        reader.Open(1);
        EXPECT_EQ(reader.Complaints(), "");
        EXPECT_EQ(test::DVDPlayer(image).Play(4), (std::vector<std::string>{"1.1", "stop"}));
    }
}

}  // namespace
