/*
 * Builds a small authored project, runs AddVHSNavigationMenus on it and inspects the menus and
 * commands that result. The fixture supplies one film title and one title menu; each test then
 * picks the target of the menu's button before the call, because the outcome depends on that
 * target and on the VHS switch in the overview settings.
 */
#include "dvd/driver/dvd/vhs_navigation.h"

#include <gmock/gmock.h>

#include "macros/menus/compiler/menu_pgc.h"
#include "macros/menus/menu_ending.h"
#include "macros/navigation/first_play.h"
#include "macros/project/project_folders.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/navigation/remote_command_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/settings/zr_overview_editor.h"
#include "pixmap/win_pixmap.h"
#include "support/authored_project.h"
#include "support/menu_assets.h"
#include "support/painting_compositor.h"

namespace {

using test::PaintingCompositors;

class VHSNavigationTest : public testing::Test {
protected:
    // Switches the navigation on and lets the remote's Title key jump to the title menu. The menu
    // has no button yet; the tests add theirs through AddButtonTo.
    VHSNavigationTest() {
        title_ = project_.AddTitle();
        project().GetZROverview().SetVHSNavigation(true);
        title_menu_ = MakeTitleMenu();
        const CommandArray title_key = project().GetRemoteCommands().GetCommandArray(MenuIDs::Title);
        SetJumpAnywhere(title_key.Append(), {title_menu_.Name(), {}});
    }

    const ZREditor& project() const { return project_.Root(); }

    PGCEditor MakeTitleMenu() const {
        return Deduva::MakeMenuPGC(project(), 0,
                                   test::ImportBlackStill(project(), project_.Folder() / "title.bmp"));
    }

    void AddButtonTo(const PGCEditor& target) const {
        Deduva::AddLinkButton(project(), MenuCoreMacros::GetMenuForPGC(title_menu_), target,
                              {PiPoint{292, 195}, PiSize(135, 90)});
    }

    // Keeps the order of the PGC array, which the tests index: the fixture's own title menu comes
    // first.
    std::vector<PGCEditor> Menus() const {
        std::vector<PGCEditor> menus;
        for (const PGCEditor& pgc : project().GetPGCArray())
            if (pgc.IsMenuPGC()) menus.push_back(pgc);
        return menus;
    }

    static ComponentsEditor Components(const CommandArray& commands, std::uint32_t index) {
        return commands.Get(index).GetComponents();
    }

    // Declared before project_, so it is constructed first and destroyed last, and is in place
    // whenever a menu is made.
    PaintingCompositors painting_;
    test::AuthoredProject project_;
    PGCEditor title_;
    PGCEditor title_menu_;
};

TEST_F(VHSNavigationTest, TheTitleMenuLeadsIntoTheFilmOnceAndThenToABlueMenuThatWaits) {
    AddButtonTo(title_);
    AddVHSNavigationMenus(project());

    const std::vector<PGCEditor> menus = Menus();
    ASSERT_EQ(menus.size(), 4u);
    const PGCEditor first_black = menus[1];
    const PGCEditor second_black = menus[2];
    const PGCEditor blue = menus[3];
    EXPECT_EQ(GetFirstPlayJumpTarget(project()), title_menu_);

    EXPECT_EQ(title_menu_.GetGoUpPGCRef(), first_black.Name());
    // On the first pass register 6 does not hold 1 yet, so this link is not taken; the first black
    // menu then sets it to 1 and starts the film. On the next pass the compare matches and leads
    // to the second black menu, and from there to the blue one.
    const ComponentsEditor compare = Components(title_menu_.GetPreCommandArray(), 0);
    EXPECT_EQ(compare.GetCompArgOne(), 6u);
    EXPECT_EQ(compare.GetCompArgTwo(), 1u);
    EXPECT_EQ(compare.GetOperation<eLinkType>(), eLinkType::LinkPGCN);
    EXPECT_EQ(compare.GetMainDestination(), second_black.Name());

    const CommandArray started = first_black.GetPostCommandArray();
    ASSERT_EQ(started.Size(), 2u);
    EXPECT_EQ(Components(started, 0).GetSetArgOne(), 6u);
    EXPECT_EQ(Components(started, 0).GetSetArgTwo(), 1u);
    EXPECT_EQ(ZevavMacroUtils::GetDestinationPGC(started.Get(1)),
              (JumpDestination{title_.Name(), title_.GetEntryPoint(0).Name()}));
    EXPECT_EQ(Components(second_black.GetPostCommandArray(), 0).GetMainDestination(), blue.Name());
    EXPECT_EQ(Components(blue.GetPreCommandArray(), 0).GetSetArgTwo(), 0u);

    EXPECT_EQ(ZevavZR::GetMenuStillTime(first_black),
              (ZevavZR::MenuStillTime{ZevavZR::eStillTimeFlavor::Timed, 15}));
    EXPECT_TRUE(blue.GetUOPProhibited(19));
    WinPIPixmap bitmap;
    ASSERT_TRUE(bitmap.ReadPIPixmap(ZREditorMacros::GetMenusDirectory(project()).Lookup("BlueMenu.bmp")));
    EXPECT_EQ(bitmap.GetHeight(), 576) << "the lines of the PAL film";
    EXPECT_EQ(bitmap.GetRGB(100, 100), (PixelColor{0, 0, 255}));
}

TEST_F(VHSNavigationTest, AnAuthoredFirstPreCommandStaysSecond) {
    AddButtonTo(title_);
    // Taken before the call and read after it, so the handle must follow the live array. The
    // authored command also has 6 as a compare argument; the 3 in its set argument tells it from
    // the inserted one.
    const CommandArray commands = title_menu_.GetPreCommandArray();
    const ComponentsEditor authored = commands.Append().GetComponents();
    authored.SetOperation(eSetOperation::Move);
    authored.SetCompArgOne(6);
    authored.SetSetArgOne(3);

    AddVHSNavigationMenus(project());
    ASSERT_EQ(commands.Size(), 2u);
    EXPECT_EQ(Components(commands, 0).GetOperation<eLinkType>(), eLinkType::LinkPGCN);
    EXPECT_EQ(Components(commands, 1).GetSetArgOne(), 3u);
}

TEST_F(VHSNavigationTest, NothingChangesWithoutAFilmToLeadTo) {
    // The only button leads to another menu and not to a title, so the count stays at the two
    // menus made here.
    const PGCEditor other = MakeTitleMenu();
    AddButtonTo(other);
    AddVHSNavigationMenus(project());
    EXPECT_EQ(Menus().size(), 2u);
    EXPECT_TRUE(title_menu_.GetPreCommandArray().Empty());
    EXPECT_TRUE(title_menu_.GetGoUpPGCRef().empty());
    EXPECT_NE(GetFirstPlayJumpTarget(project()), title_menu_);

    // A button to the film exists from here on, so the switch alone keeps menus from being added.
    project().GetZROverview().SetVHSNavigation(false);
    AddButtonTo(title_);
    AddVHSNavigationMenus(project());
    EXPECT_EQ(Menus().size(), 2u);
}

}  // namespace
