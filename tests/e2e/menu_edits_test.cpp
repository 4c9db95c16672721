#include <functional>
#include <vector>

#include <gmock/gmock.h>

#include "authoring/project.h"
#include "e2e/command.h"
#include "macros/menus/chapters/chapter_thumbnails.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/model/menu_item_array.h"
#include "model/project/navigation/entry_point_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "support/authored_project.h"
#include "support/dvd_readers.h"
#include "support/media.h"
#include "support/menu_cells.h"
#include "support/psd_files.h"
#include "support/vob_checker.h"

namespace {

using namespace test;

/// What a menu of the disc shows: its still, and how many buttons its highlight has.
struct MenuCell {
    Bytes still;
    int buttons = 0;

    bool operator==(const MenuCell&) const = default;
};

/// The menus of a disc image that have buttons, in the order of its first title set's menus.
std::vector<MenuCell> DiscMenus(const std::string& image) {
    DVDReader reader(image);
    const int count = reader.Open(1).pgci_ut->lu[0].pgcit->nr_of_pgci_srp;
    std::vector<MenuCell> menus;
    for (int pgc = 1; pgc <= count; ++pgc) {
        const vob::VOBSet set = vob::Check(MenuCellBytes(image, 1, pgc));
        const vob::VOB& vob = set.vobs.begin()->second;
        // The build's own menus, which pass keys on, have no buttons.
        const auto subpicture = vob.streams.lower_bound(vob::kSubpicture);
        if (subpicture == vob.streams.end() || subpicture->first >= vob::kSubpicture + 0x20) continue;
        menus.push_back({vob.streams.at(vob::kVideo).data, vob.vobus.front().pci.hli.hl_gi.btn_ns});
    }
    return menus;
}

/// A film of three chapters with the shipped menus, built once.
class MenuEditsTest : public CommandTest {
protected:
    void SetUp() override {
        MakeClip(folder_, "movie.mpg", {.pal = false, .seconds = 10});
        Succeed("add film.zr movie.mpg --chapters 2,4");
        EXPECT_EQ(Succeed("menu film.zr"), "Menu page 1: 1 button\nMenu page 2: 4 buttons\n");
        Shell("cp film.zr pristine.zr");
        Succeed("build film.zr -o film.iso");
        built_ = Menus();
        ASSERT_EQ(built_.size(), 2u);
    }

    /// The menus that the project compiled, in the order of the title set's menus: the title menu, then the
    /// chapter page.
    std::vector<MenuCell> Menus() const { return DiscMenus(folder_ / "film.iso"); }

    /// Edits the project as a host does, through the library, and saves it.
    void Edit(const std::function<void(const ZREditor&)>& edit) {
        authoring::Project project(FileSpec(folder_ / "film.zr"), authoring::Project::IfMissing::Fail);
        edit(project.Root());
        project.Save();
    }

    static MenuCore::MenuEditor TitleMenu(const ZREditor& root) {
        return MenuCoreMacros::GetMenuForPGC(Deduva::GetTitleKeyDestination(root));
    }

    static void RenameALabel(const ZREditor& root) {
        for (const MenuCore::MenuItemEditor& item : TitleMenu(root).GetMenuItemArray()) {
            if (item.GetDisabled() || !item.IsTextLayerOn() || item.GetText().empty()) continue;
            item.SetText(u"Another Name");
            return;
        }
        ADD_FAILURE() << "no label";
    }

    static MenuCore::MenuEditor ChapterPage(const ZREditor& root) {
        for (const PGCEditor& pgc : root.GetPGCArray())
            if (pgc.IsMenuPGC() && pgc.GetPGCOverview().GetIsChaptersMenuPGC())
                return MenuCoreMacros::GetMenuForPGC(pgc);
        return {};
    }

    /// What a build would show if it wrote into the project's folder: the folder's own time, for a draft made
    /// and gone, and the time and sum of every compiled menu file.
    std::string Written() {
        return Shell("stat -c '%n %y' Sources Sources/Menus/* && cksum Sources/Menus/*");
    }

    /// The still as a player decodes it: its rows top first, red, green and blue.
    Bytes Picture(const Bytes& still) {
        const std::string path = folder_ / "still.m2v";
        WriteFile(path, still);
        return FfmpegOutput(path, "-frames:v 1 -f rawvideo -pix_fmt rgb24");
    }

    /// The colour of the still's top left corner.
    std::vector<int> Corner(const Bytes& still) {
        const Bytes pixels = Picture(still);
        return {pixels.at(0), pixels.at(1), pixels.at(2)};
    }

    std::vector<MenuCell> built_;
};

MATCHER_P(NearColour, colour, "") {
    for (std::size_t channel = 0; channel < 3; ++channel)
        if (std::abs(arg[channel] - colour[channel]) > 12) return false;
    return true;
}

TEST_F(MenuEditsTest, AMenuEditedThroughTheLibraryReachesTheDiscAsItIsNow) {
    struct Row {
        const char* name;
        std::function<void(const ZREditor&)> edit;
        int changed;  ///< The menu that shows it: 0 the title menu, 1 the chapter page.
        int buttons;  ///< How many buttons it has then.
    };
    const std::vector<Row> rows = {
        {"a label written anew", RenameALabel, 0, 1},
        {"a chapter button left out",
         [](const ZREditor& root) {
             ChapterPage(root).GetMenuItemArray().FindItemByButtonNumber(1).SetDisabled(true);
         },
         1, 3},
        {"a chapter moved, which its thumbnail shows",
         [](const ZREditor& root) {
             for (const PGCEditor& pgc : root.GetPGCArray())
                 if (pgc.IsMoviePGC()) pgc.GetEntryPoint(1).SetPGCRelativeTime(3.0);
         },
         1, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Shell("cp pristine.zr film.zr");
        Edit(row.edit);
        Succeed("build film.zr -o film.iso --force");
        const std::vector<MenuCell> menus = Menus();
        ASSERT_EQ(menus.size(), built_.size());
        for (std::size_t menu = 0; menu < menus.size(); ++menu) {
            SCOPED_TRACE(menu);
            const bool changed = static_cast<int>(menu) == row.changed;
            EXPECT_EQ(menus[menu].still != built_[menu].still, changed);
            EXPECT_EQ(menus[menu].buttons, changed ? row.buttons : built_[menu].buttons);
        }
    }
}

TEST_F(MenuEditsTest, AnUnchangedProjectBuildsWithoutCompilingItsMenusAgain) {
    const std::string before = Written();
    Succeed("build film.zr -o film.iso --force");
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(Menus(), built_);

    // Menus compiled before the project kept what they were compiled from are taken as they are.
    Edit([](const ZREditor& root) {
        for (const PGCEditor& pgc : root.GetPGCArray())
            if (pgc.IsMenuPGC()) MenuCoreMacros::GetMenuForPGC(pgc).SetCompiledFrom("");
    });
    const std::string unrecorded = Written();
    Succeed("build film.zr -o film.iso --force");
    EXPECT_EQ(Written(), unrecorded);
    EXPECT_EQ(Menus(), built_);
}

TEST_F(MenuEditsTest, ATitleAddedLaterCompilesTheMenusThatShowItAndLeavesTheOthers) {
    // The files of the chapter page, which the title menu's do not name.
    std::string title_menu;
    Edit([&](const ZREditor& root) { title_menu = Deduva::GetTitleKeyDestination(root).Name(); });
    const std::string page_files = "cd Sources/Menus && ls | grep -v _" + title_menu +
                                   "_ | xargs stat -c '%n %y' && ls | grep -v _" + title_menu +
                                   "_ | xargs cksum";
    const std::string page = Shell(page_files);
    MakeClip(folder_, "second.mpg", {.pal = false, .seconds = 4});
    Succeed("add film.zr second.mpg");
    Succeed("build film.zr -o film.iso --force");

    EXPECT_EQ(Shell(page_files), page);
    const std::vector<MenuCell> menus = Menus();
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].buttons, 2);
    EXPECT_NE(menus[0].still, built_[0].still);
    EXPECT_EQ(menus[1], built_[1]);
}

/// A template of two chapter buttons, whose background is filled with the colour put for "%s".
constexpr char kArtwork[] = R"({"width": 720, "height": 480, "layers": [
    {"name": "background", "rect": [0, 0, 720, 480], "pixels": {"fill": %s}},
    {"name": "chapter 1 J", "rect": [100, 100, 200, 120], "pixels": {"fill": [255, 255, 0]}},
    {"name": "chapter 2 J", "rect": [400, 100, 200, 120], "pixels": {"fill": [255, 255, 0]}}]})";

TEST_F(MenuEditsTest, ArtworkSavedAgainReachesTheDiscInItsNewColours) {
    const auto artwork = [&](const char* fill) {
        std::string description = kArtwork;
        WritePsd(folder_, "t.psd", description.replace(description.find("%s"), 2, fill));
    };
    // A project of its own, of two chapters, which the template's two buttons show.
    Shell("rm -r film.zr film.iso Sources");
    Succeed("add film.zr movie.mpg --chapters 4");
    artwork("[32, 48, 96]");
    // Saved again a while later, as people do: within a second, its time would not tell.
    Shell("touch -d '1 minute ago' t.psd");
    Succeed("menu film.zr t.psd");
    Succeed("build film.zr -o film.iso --force");
    ASSERT_THAT(Corner(Menus().at(0).still), NearColour(std::vector{32, 48, 96}));

    artwork("[200, 40, 40]");
    Succeed("build film.zr -o film.iso --force");
    for (const MenuCell& menu : Menus())
        EXPECT_THAT(Corner(menu.still), NearColour(std::vector{200, 40, 40}));
}

TEST_F(MenuEditsTest, AnEditedMenuRendersAsTheNextBuildShowsIt) {
    std::string title_menu;
    Edit([&](const ZREditor& root) { title_menu = Deduva::GetTitleKeyDestination(root).Name(); });
    const auto render = [&](const std::string& name) {
        Succeed("render film.zr " + title_menu + " --layers video -o " + name);
        return FfmpegOutput(folder_ / name, "-f rawvideo -pix_fmt rgb24");
    };
    const Bytes compiled = render("compiled.bmp");
    Edit(RenameALabel);
    const Bytes edited = render("edited.bmp");

    // What the disc shows, which only the coding of its still sets apart from the picture drawn.
    Succeed("build film.zr -o film.iso --force");
    const Bytes disc = Picture(Menus().at(0).still);
    const auto far_from_disc = [&](const Bytes& picture) {
        EXPECT_EQ(picture.size(), disc.size());
        std::size_t far = 0;
        for (std::size_t sample = 0; sample < std::min(picture.size(), disc.size()); ++sample)
            far += std::abs(picture[sample] - disc[sample]) > 48;
        return far;
    };
    EXPECT_LT(far_from_disc(edited), disc.size() / 1000);
    EXPECT_GT(far_from_disc(compiled), far_from_disc(edited) + 500);
}

using SharedFolderTest = CommandTest;

TEST_F(SharedFolderTest, TwoProjectsInOneFolderEachBuildTheirOwnMenus) {
    MakeClip(folder_, "a.mpg", {.pal = false, .seconds = 4});
    MakeClip(folder_, "b.mpg", {.pal = false, .seconds = 4, .aspect = "16:9"});
    Succeed("add square.zr a.mpg");
    Succeed("add wide.zr b.mpg");
    Succeed("menu square.zr");
    Succeed("build square.zr -o alone.iso");
    const std::vector<MenuCell> square = DiscMenus(folder_ / "alone.iso");
    ASSERT_FALSE(square.empty());

    // The other project's menus have the same names, and are compiled into the same folder.
    Succeed("menu wide.zr");
    Succeed("build wide.zr -o wide.iso");
    Succeed("build square.zr -o square.iso");
    EXPECT_EQ(DiscMenus(folder_ / "square.iso"), square);
    Succeed("render square.zr Cpgc -o square.bmp");
    Succeed("render wide.zr Cpgc -o wide.bmp");
    // Drawn from the other project's files, it would be that project's picture.
    EXPECT_EQ(Shell("cmp -s square.bmp wide.bmp || echo differs"), "differs\n");
    const std::vector<MenuCell> wide = DiscMenus(folder_ / "wide.iso");
    ASSERT_EQ(wide.size(), square.size());
    EXPECT_NE(wide.front().still, square.front().still);
}

}  // namespace
