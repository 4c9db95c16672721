/*
 * Checks creating, opening and saving whole project files, above all what is left behind when one
 * of these fails. A refused file must leave the tree in memory and the file on disk as they were,
 * and a failed write must cost neither the old file nor what lay beside it. The fixture opens each
 * project into one tree, so a test can see whether an earlier project survives or is fully
 * replaced. The last test covers the private working folder used for a project that cannot be
 * written.
 */
#include "upgrade/project_file.h"

#include <filesystem>

#include <gmock/gmock.h>

#include "core/errors/authoring_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/project_file_messages.h"
#include "core/errors/session_messages.h"
#include "macros/project/project_folders.h"
#include "model/project/cache/dided_cache_editor.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "support/authored_project.h"
#include "support/errors.h"
#include "support/file_size_limit.h"
#include "support/trees.h"

namespace {

namespace fs = std::filesystem;
using namespace test;
using namespace ZREditorMacros;

// Members are built in the order they are declared, and two of them depend on it: path_ is made
// from folder_, and project_ holds a pointer to tree_. The editor stays in use after Open, since
// the new project is read into the same tree.
class ProjectFileTest : public testing::Test {
protected:
    void Create() { CreateZR(tree_, FileSpec(path_), {}, {}, {}); }
    void Open(const std::string& path) { OpenZR(tree_, FileSpec(path), FileSpec(temp_.Path()), {}, {}); }

    CapturedDiagnostics quiet_;
    TempDir folder_;
    TempDir temp_;
    std::string path_ = folder_ / "film.zr";
    AVTree tree_;
    ZREditor project_{&tree_, {}};
};

TEST_F(ProjectFileTest, OpeningAndSavingChangeNothing) {
    AuthoredProject authored;
    authored.AddTitle(Clip{}, {1.0});
    const Bytes saved = ReadFile(authored.Path());

    // Over a project that was open before.
    Create();
    // The added title set would show up in the saved bytes if opening merged the new project into
    // the old tree instead of replacing it.
    project_.AddVTS();
    Open(authored.Path());
    EXPECT_FALSE(project_.GetIsTempCopy());
    EXPECT_EQ(project_.GetProjectCache().GetMaxDiskSize(), 100'000'000u);
    SaveZR(project_);
    EXPECT_EQ(ReadFile(authored.Path()), saved);
}

TEST_F(ProjectFileTest, AFileThatIsRefusedLeavesTheTreeAlone) {
    Create();
    const std::string before = TextOf(tree_);
    // The cases fail at different stages: a version that is not accepted, an upgrade that misses a
    // session file, text that breaks off, an array where a tree is needed, and an empty file.
    const std::pair<const char*, DidedMessage> cases[] = {
        {"{ VersionNumber = 13; }", msg::kUnknownVersion},
        {"{ VersionNumber = 0; }", msg::kUnknownVersion},
        {R"({ VersionNumber = 8; sessionFiles = { sf = { SFType = 0; SessionFileRef = { Path = "gone.ses"; version = 2; }; }; }; })",
         msg::kSessionFileDoesNotExist},
        {"{ VersionNumber = ", msg::kInvalidProjectFile},
        {"[1, 2]", msg::kInvalidProjectFile},
        {"", msg::kInvalidProjectFile},
    };
    for (const auto& [text, message] : cases) {
        WriteFile(folder_ / "other.zr", text);
        EXPECT_QK_X(Open(folder_ / "other.zr"), message) << text;
    }
    // Opening a path that does not exist gives the same message as unreadable text, and must not
    // create the file.
    EXPECT_QK_X(Open(folder_ / "gone.zr"), msg::kInvalidProjectFile);
    EXPECT_FALSE(fs::exists(folder_ / "gone.zr"));
    EXPECT_EQ(TextOf(tree_), before);
}

TEST_F(ProjectFileTest, ADamagedOldProjectSaysWhereItFailedAndChangesNothing) {
    Create();
    const std::string before = TextOf(tree_);
    // Each message names the version first and then the cause. Version 3 lacks its PGC list,
    // version 4 has a tree where a destination should be text, and version 5 has a number where an
    // entry should be a tree.
    const std::pair<const char*, const char*> cases[] = {
        {"{ VersionNumber = 3; }",
         "Upgrading a version 3 project, as its field VersionNumber says: Named item (PGC) not found in "
         "container"},
        {R"({ VersionNumber = 4; PGC = [ p = { PreCommand = [ c = { components = { mainDestination = { a = 1; }; }; } ];
             PostCommand = []; entryPoint = []; track = []; } ]; })",
         "Upgrading a version 4 project, as its field VersionNumber says: one of its fields holds a value of "
         "another kind"},
        {"{ VersionNumber = 5; sessionFiles = { sf = 1; }; }",
         "Upgrading a version 5 project, as its field VersionNumber says: one of its fields holds a value of "
         "another kind"},
    };
    for (const auto& [text, message] : cases) {
        WriteFile(folder_ / "old.zr", text);
        try {
            Open(folder_ / "old.zr");
            ADD_FAILURE() << text;
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), message);
        }
        EXPECT_EQ(ReadTextFile(folder_ / "old.zr"), text);
    }
    EXPECT_EQ(TextOf(tree_), before);
}

TEST_F(ProjectFileTest, AFullDiskCostsNoFile) {
    // One target folder already holds a Cache folder with somebody else's file and the other is
    // empty. Cleaning up after a failed creation must remove only what that creation made.
    WriteFile(folder_ / "Cache/theirs.bmp", "kept");
    fs::create_directory(folder_ / "bare");
    {
        // The limit lasts as long as this object, so the inner block ends it before the later
        // steps write their files.
        const FileSizeLimit full(100);
        for (const std::string& path : {path_, folder_ / "bare/film.zr"}) {
            AVTree tree;
            EXPECT_THROW(CreateZR(tree, FileSpec(path), {}, {}, {}), QK_X);
        }
    }
    EXPECT_TRUE(fs::is_empty(folder_ / "bare"));
    EXPECT_TRUE(fs::exists(folder_ / "Cache/theirs.bmp"));

    // This succeeds only if the failed attempt left no film.zr behind, because an existing file is
    // refused, as the second call shows.
    Create();
    const Bytes saved = ReadFile(path_);
    EXPECT_QK_X(Create(), msg::kFileExists);
    // The change gives the failing save something new to write. Afterwards the file still has its
    // old bytes, and opening it again gives zero title sets.
    project_.AddVTS();
    {
        const FileSizeLimit full(100);
        EXPECT_THAT([&] { SaveZR(project_); },
                    testing::Throws<QK_X>(testing::Property(&QK_X::GetFamily, ErrorFamily::Dided)));
    }
    EXPECT_EQ(ReadFile(path_), saved);
    Open(path_);
    EXPECT_EQ(project_.GetVTSCount(), 0u);
}

TEST_F(ProjectFileTest, AWriteLockedProjectWorksInAnEmptiedPrivateFolder) {
    Create();
    fs::permissions(path_, fs::perms::owner_read);
    const std::string working = temp_ / ("KX0/0000Dided/" + FileSpec(folder_.Path()).LeafName());
    // The working folder is filled beforehand with a stale file and a link back to the project's
    // own folder. Emptying it must remove the link itself and not follow it, or film.zr would be
    // deleted.
    WriteFile(working + "/stale", "old");
    fs::create_directory_symlink(folder_.Path(), working + "/link");

    Open(path_);
    EXPECT_TRUE(project_.GetIsTempCopy());
    EXPECT_EQ(GetMenusDirectory(project_).FullPath(), working + "/Sources/Menus");
    EXPECT_FALSE(fs::exists(working + "/stale"));
    EXPECT_TRUE(fs::exists(path_));
    // The test made this folder with ordinary permissions, so opening must also narrow a folder
    // that is there already, and not only one it creates.
    EXPECT_EQ(fs::status(temp_ / "KX0").permissions(), fs::perms::owner_all);
    EXPECT_THROW(SaveZR(project_), QK_X);

    // Somebody has planted a link under the name that can be foreseen.
    fs::remove_all(temp_ / "KX0");
    // The old folder is removed first because a link cannot be made under a name in use. Opening
    // must then refuse the link, since following it would put the working files into the project's
    // folder.
    fs::create_directory_symlink(folder_.Path(), temp_ / "KX0");
    EXPECT_QK_X(Open(path_), StorageErr::kAccessDenied);
}

}  // namespace
