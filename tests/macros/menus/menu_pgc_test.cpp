#include "macros/menus/compiler/menu_pgc.h"

#include "core/errors/menu_messages.h"
#include "macros/menus/menu_compiler_fixture.h"
#include "project/assets/palette_editor.h"
#include "project/navigation/jump_commands.h"
#include "project/session_files/sf_set.h"

namespace {

using Deduva::AddLinkButton;
using Deduva::CheckMenuButtonCapacity;
using Deduva::GetMenuPGCIndex;
using Deduva::MakeMenuPGC;

class MenuPGCTest : public MenuCompilerFixture {};

TEST_F(MenuPGCTest, AMenuWithoutABackgroundIsRefusedAndLeavesNothingBehind) {
    const std::uint32_t pgcs = project_->GetPGCArray().Size();
    const std::uint32_t entries = project_->GetSFSet().Size();
    EXPECT_QK_X(MakeMenuPGC(*project_, 0, {}), msg::kNoBackgroundImage);
    EXPECT_EQ(project_->GetPGCArray().Size(), pgcs);
    EXPECT_EQ(project_->GetSFSet().Size(), entries);
}

TEST_F(MenuPGCTest, ALinkButtonJumpsToTheTopOfItsTargetUnlessItIsTooSmallToSelect) {
    const PGCEditor film = project_->AddNewPGC();
    film.InsertEntryPoint(0);
    const std::uint32_t items = menu_.GetMenuItemCount();
    AddLinkButton(*project_, menu_, film, {PiPoint{10, 10}, PiSize(3, 100)});
    AddLinkButton(*project_, menu_, film, {PiPoint{10, 10}, PiSize(100, 3)});
    EXPECT_EQ(menu_.GetMenuItemCount(), items);

    AddLinkButton(*project_, menu_, film, {PiPoint{292, 195}, PiSize(135, 90)});
    ASSERT_EQ(menu_.GetMenuItemCount(), items + 1);
    const MenuCore::MenuItemEditor button = menu_.GetMenuItem(items);
    EXPECT_EQ(button.GetButtonNumber(), 1u);
    EXPECT_EQ(ZevavMacroUtils::GetDestinationPGC(button.GetHLILayer().GetHLICommandArray().Get(0)).pgc,
              film.Name());
    EXPECT_EQ(button.GetBounds(), (PiRect{PiPoint{292, 195}, PiSize(135, 90)}));
}

TEST_F(MenuPGCTest, AMenuTakesButtonsUpToThirtySix) {
    EXPECT_EQ(CheckMenuButtonCapacity(menu_), 0);
    EXPECT_EQ(CheckMenuButtonCapacity(MenuCore::MenuEditor()), msg::kMenuEditorNotValid.code);
    for (int i = 0; i < 36; ++i) AddButton("b" + std::to_string(i), 10, 10, 20, 20);
    EXPECT_EQ(CheckMenuButtonCapacity(menu_), 0);
    EXPECT_QK_X(AddLinkButton(*project_, menu_, pgc_, {PiPoint{10, 10}, PiSize(20, 20)}),
                msg::kInvalidButtonNumber);
}

TEST_F(MenuPGCTest, TheNthMenuProgramChainIsFoundAmongTheOthers) {
    const PGCEditor film = project_->AddNewPGC();
    film.SetPlayerDomain(PlayerDomain::Title);
    const PGCEditor second = project_->AddNewPGC();
    second.SetPlayerDomain(PlayerDomain::TitleSetMenu);
    // The array: menu, film, menu.
    const PGCArray pgcs = project_->GetPGCArray();
    EXPECT_EQ(GetMenuPGCIndex(pgcs, 0), 0u);
    EXPECT_EQ(GetMenuPGCIndex(pgcs, 1), 2u);
    EXPECT_EQ(GetMenuPGCIndex(pgcs, 2), 3u);
}

}  // namespace
