#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "authoring/compile_menus.h"
#include "authoring/menu_drawing.h"
#include "authoring/project.h"
#include "authoring/title_media.h"
#include "core/tree/av_tree.h"
#include "model/image/image_script.h"
#include "model/image/image_source.h"
#include "model/project/root/zr_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "schema/deduva/to_do.h"
#include "storage/files/file_utilities.h"
#include "storage/rtstream/binary_tree_file.h"
#include "support/authored_project.h"
#include "support/builds.h"
#include "support/dvd_readers.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/locations.h"
#include "support/old_sessions.h"
#include "support/shell.h"
#include "support/trees.h"
#include "upgrade/project_file.h"

namespace {

using namespace ZREditorMacros;

constexpr char kDirectoryToken[] = "@DIR@";

std::string WithDirectory(std::string text, const std::string& directory) {
    test::ReplaceAll(text, kDirectoryToken, directory);
    return text;
}

/// Of each entry's session only where its file is and its version: the rest is the session layer's copy of
/// the file.
void KeepSessionReferencesOnly(AVTree& project) {
    const AVTreeRef entries = project.Lookup("sessionFiles");
    if (!entries.IsTree()) return;
    for (AVTreeRef entry : entries.AsTree()) {
        const AVTreeRef session = entry.AsTree().Lookup("session");
        if (!session.IsTree()) continue;
        AVTree& fields = session.AsTree();
        for (std::uint32_t index = fields.Size(); index-- > 0;) {
            const std::string name = fields.At(index).Name();
            if (name != "SessionFileRef" && name != "CurrentVersion") fields.Delete(name);
        }
    }
}

/// Builds the image as the command does: first the menus that opening the project made, or whose stills are
/// gone, or that changed since they were drawn, are drawn.
void Build(const ZREditor& project, const std::string& image) {
    {
        const authoring::MenuDrawing drawing;
        constexpr Deduva::UnrecordedMenus kAsTheyAre = Deduva::UnrecordedMenus::Current;
        if (authoring::HasChangedMenus(project, kAsTheyAre))
            authoring::CompileMenus(project, Tickler(), kAsTheyAre);
    }
    project.GetToDo().SetHasBeenChecked(true);
    const Image::ImageScript script = project.GetImageScript();
    script.GetImageSource().GetImageFolders().GetProjectSlot().SetIsAuthoringScript(true);
    test::Build(script, image);
}

/// Where the keys lead, from the start of the first cell: "T" is the Title key, a digit the button of that
/// number. Each key gives the cell that it leads to.
std::vector<std::string> Walk(const std::string& image, std::string_view keys) {
    test::DVDPlayer player(image);
    std::vector<std::string> reached = {player.NextCell()};
    for (const char key : keys) {
        if (key == 'T') {
            player.PressMenu(DVD_MENU_Title);
        } else {
            player.PressButton(key - '0');
        }
        reached.push_back(player.NextCell());
    }
    return reached;
}

/// An old project, written by hand, beside the test clip and the session file that it names.
class FixtureUpgrade : public testing::Test {
protected:
    FixtureUpgrade() {
        const test::CapturedDiagnostics quiet;
        const std::string clip = test::MakeClip(
            folder, "clip.mpg", {.seconds = 4, .aspect = "16:9", .audio = "-c:a ac3 -b:a 448k -ac 2"});
        const authoring::Project scratch(FileSpec(folder / "scratch.zr"),
                                         authoring::Project::IfMissing::Create);
        authoring::ImportTitleMedia(scratch.Root(), FileSpec(clip), {}, {});
        // Where the versions that wrote the fixtures put the clip's session.
        test::OutputOf("cd " + test::Quoted(folder.Path()) +
                       " && mv clip.mpg_ses clip_ses && mv clip_ses/clip.mpg.ses clip_ses/clip.ses");
        // The highlights of the version-3 menu.
        FileUtilities::CreateDirectoryHierarchy(folder / "menu_ses");
        test::WriteFile(folder / "menu_ses/menu.ses",
                        test::ReadTextFile(test::SourcePath("tests/upgrade/fixtures/menu_v5.ses")));
    }

    std::string Fixture(const std::string& name) const {
        return WithDirectory(test::ReadTextFile(test::SourcePath("tests/upgrade/fixtures/" + name)),
                             folder.Path());
    }

    const test::CapturedDiagnostics diagnostics;
    const test::TempDir folder;
};

TEST_F(FixtureUpgrade, EveryVersionOpensAsTheProjectOfToday) {
    struct Row {
        const char* version;
        const char* fixture;  ///< A version without a step of its own is the next one's, marked older.
        const char* keys = "";
        std::vector<std::string> reached = {"1.1"};  ///< By the keys, from the start.
        std::vector<std::string> plays = {"1.1", "stop"};
    };
    // The film's button leads to its new chapter menu, and the film ends there.
    const std::vector<std::string> chapters = {"1.1", "menu", "menu", "1.3", "menu", "2.1"};
    const std::vector<std::string> film = {"1.1", "1.2", "1.3", "menu"};
    const std::vector<Row> rows = {
        {"v11", "v11"},
        {"v10", "v10", "T13T2", chapters, film},
        {"v10_vmg", "v10_vmg", "T13T2", chapters, film},
        {"v09", "v09"},
        {"v08", "v08", "T1", {"1.1", "menu", "1.1"}},
        {"v07", "v08", "T1", {"1.1", "menu", "1.1"}},
        {"v06", "v06", "T1", {"1.1", "menu", "1.1"}},
        {"v05", "v05"},
        {"v04", "v04", "", {"1.1"}, {"1.1", "1.2", "1.3", "2.2", "2.3", "stop"}},
        {"v03", "v03", "T1T2", {"1.1", "menu", "1.1", "menu", "2.1"}},
        {"v02", "v02", "T1T2", {"1.1", "menu", "1.1", "menu", "2.1"}},
        {"v01", "v01"},
    };
    for (const auto& [version, fixture, keys, reached, plays] : rows) {
        SCOPED_TRACE(version);
        const std::string file = folder / (std::string(version) + ".zr");
        std::string text = Fixture(std::string(fixture) + ".zr");
        if (std::string_view(version) != fixture) {
            const std::string marked = "VersionNumber = " + std::to_string(std::stoi(version + 1)) + ";";
            text.replace(text.find("VersionNumber = "), marked.size(), marked);
        }
        test::WriteFile(file, text);
        const test::Bytes before = test::ReadFile(file);

        AVTree tree;
        CreateZR(tree, FileSpec(folder / (std::string(version) + "_host.zr")), {}, {}, {});
        OpenZR(tree, FileSpec(file), {}, {}, {});
        EXPECT_EQ(test::ReadFile(file), before);
        const ZREditor project(&tree, {});
        EXPECT_EQ(project.GetVersionNumber(), ZREditor::kCurrentVersion);

        SaveZR(project);
        const AVTreeBasePtr saved = ReadProject(FileSpec(file));
        KeepSessionReferencesOnly(saved->AsTree());
        const AVTreeBasePtr expected = test::ParseNode(Fixture(std::string(fixture) + ".expected.zr"));
        EXPECT_EQ(test::TextOf(*saved), test::TextOf(*expected));

        const std::string image = folder / (std::string(version) + ".iso");
        Build(project, image);
        test::DVDReader reader(image);
        reader.Open(0);
        reader.Open(1);
        EXPECT_EQ(reader.Complaints(), "");
        EXPECT_EQ(test::DVDPlayer(image).Play(plays.size()), plays);
        EXPECT_EQ(Walk(image, keys), reached);
    }
}

TEST_F(FixtureUpgrade, AVersion5SessionConvertsAndItsMediaBuildTheSameDisc) {
    const std::string session_file = folder / "clip_ses/clip.ses";
    const AVTreeBasePtr imported = ReadBinaryFile(FileSpec(session_file));
    const std::string old_session =
        test::OldSessionOf(test::ReadTextFile(test::SourcePath("tests/upgrade/fixtures/clip_v5.ses.in")),
                           Stream::SessionFileEditor(EditorEmbryo::ForRoot(&imported->AsTree())));

    // The disc as the clip imported now makes it, and as its version-5 session makes it.
    for (const char* name : {"now", "old"}) {
        if (std::string_view(name) == "old") test::WriteFile(session_file, old_session);
        test::WriteFile(folder / (std::string(name) + ".zr"), Fixture("v08.zr"));
        AVTree tree;
        OpenZR(tree, FileSpec(folder / (std::string(name) + ".zr")), {}, {}, {});
        Build(ZREditor(&tree, {}), folder / (std::string(name) + ".iso"));
    }
    EXPECT_THAT(diagnostics.Text(),
                testing::HasSubstr("Updating session " + session_file + " from version 5 to version 6"));
    EXPECT_EQ(test::ReadTextFile(session_file + ".v5"), old_session);
    const AVTreeBasePtr converted = ReadBinaryFile(FileSpec(session_file));
    const Stream::SessionFileEditor session(EditorEmbryo::ForRoot(&converted->AsTree()));
    EXPECT_EQ(session.GetCurrentVersion(), Stream::SessionFileEditor::kCurrentVersion);
    EXPECT_EQ(session.GetStreamByID(2).GetStreamInfo().GetStreamClassType(), Stream::eStreamClassMPEGMap);
    EXPECT_EQ(session.GetStreamByID(3).GetStreamInfo().GetStreamClassType(), Stream::eStreamClassAudioAC3Map);

    test::OutputOf(
        "cd " + test::Quoted(folder.Path()) +
        " && 7z x -tudf -onow now.iso VIDEO_TS && 7z x -tudf -oold old.iso VIDEO_TS && diff -r now old");
    EXPECT_EQ(test::DVDPlayer(folder / "old.iso").Play(4), (std::vector<std::string>{"1.1", "stop"}));
}

}  // namespace
