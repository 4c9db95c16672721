/*
 * Checks the order in which a menu's buttons are taken: ordinary ones first, in the order they
 * were added, then the one going up, the previous and the next.
 */
#include "vcd/info/ordered_buttons.h"

#include "model/menus/menu_fixture.h"

namespace {

class OrderedButtonsTest : public MenuFixture {};

TEST_F(OrderedButtonsTest, PageButtonsFollowTheOthersGoingUpBackThenOn) {
    AddButton(items_, "next j", 1);
    AddButton(items_, "chapter 2 j", 2);
    AddButton(items_, "Previous J", 3);
    AddButton(items_, "goup j", 4);
    // An empty label adds nothing to the joined text, so its place in the order does not show in
    // the result.
    AddButton(items_, "", 5);
    // Mentions a page but leads to none of the three page moves, so it stays among the ordinary
    // buttons.
    AddButton(items_, "PAGE 3 J", 6);
    EXPECT_EQ(Labels(OrderedButtons(menu_).Items()), "chapter 2 jPAGE 3 Jgoup jPrevious Jnext j");
}

}  // namespace
