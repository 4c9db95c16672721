/*
 * Checks single menu items: their bounds and layers, their locks and selection, and the sessions
 * that they refer to. Bounds are stored as fractions of a frame, so tests write pixels against one
 * frame and read them back, or set the fractions and read pixels. Session references are followed
 * from the layers of an item up to its entry, and from there into the menus that it shows.
 */
#include <typeinfo>

#include "model/menus/menu_fixture.h"
#include "model/project/session_files/sf_set.h"

namespace {

using testing::ElementsAre;
using MenuItemTest = MenuFixture;

// Takes a position and a size, whereas four plain numbers in a `PiRect` are its edges.
PiRect At(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    return {PiPoint{x, y}, PiSize{width, height}};
}

TEST_F(MenuItemTest, BoundsComeBackToThePixelInEveryColumnAndLine) {
    // The loops write the bounds 1,430 times, and none of that should be recorded for undo.
    const Item item = WithoutUndo(items_.Append());
    for (const PiRect& frame : {At(0, 0, 720, 480), At(0, 0, 720, 576)}) {
        // The axes are independent, so a diagonal that wraps around covers them both.
        for (std::int32_t x = 0; x <= frame.width - 6; ++x) {
            // Items of 6 x 6 are the smallest allowed. With 480 lines y runs from 0 to 474 and
            // with 576 from 0 to 570, so the lowest item touches the bottom edge. The 715 columns
            // are more than either range, so each line is reached.
            const PiRect pixels = At(x, x % (frame.height - 5), 6, 6);
            ASSERT_TRUE(item.SetBounds(pixels, frame));
            ASSERT_EQ(item.GetBounds(frame), pixels) << x;
        }
    }
}

TEST_F(MenuItemTest, BoundsAreFittedIntoTheFrame) {
    const Item item = items_.Append();
    // An item that sticks out is moved and keeps its size: 700 + 100 passes 720, so x becomes 620.
    // One larger than the frame is cut to it, and one too small grows to 6 x 6.
    for (const auto& [given, expected] : {std::pair{At(700, 470, 100, 50), At(620, 430, 100, 50)},
                                          {At(-50, 90, 2000, 2000), kMonitor},
                                          {At(360, 240, 2, 0), At(360, 240, 6, 6)}}) {
        item.SetBounds(given);
        EXPECT_EQ(item.GetBounds(), expected);
    }
}

TEST_F(MenuItemTest, ALockOrAFrameWithoutAreaRefusesChanges) {
    const Item item = menu_.CreateMenuItem(At(10, 20, 30, 40), false);
    EXPECT_FALSE(item.SetBounds(At(1, 1, 9, 9), At(0, 0, 720, 0)));

    // Locked only now, so the refusal above is due to the frame without height alone.
    item.SetLocked(true);
    // The text layer is on, so it's the lock that makes `SetText` fail.
    item.GetTextLayer().SetOn(true);
    EXPECT_FALSE(item.SetBounds(At(1, 1, 9, 9)));
    EXPECT_FALSE(item.SetText(u"Play"));
    // This setter returns nothing to check. Its refusal shows only when the flag is read below.
    item.SetTextUserEdited(true);
    EXPECT_EQ(item.GetBounds(), At(10, 20, 30, 40));
    EXPECT_EQ(item.GetText(), u"");
    EXPECT_FALSE(item.IsTextUserEdited());
}

TEST_F(MenuItemTest, LayersLieWithinTheItemAndGroupsNeedAFrame) {
    const Item item = items_.Append().GetGroupedItem().Append();
    item.SetNormalisedBounds({0.25, 0.5, 0.5, 0.75});
    item.GetImageLayer().GetSubRect().SetRect(BasisRect::kUnityDoubleRect);
    item.GetTextLayer().GetSubRect().SetRect({0, 0.5, 1, 1});
    item.GetThumbLayer().GetThumbRect().SetRect({0.5, 0, 1, 0.5});

    EXPECT_EQ(item.GetImageLayerBounds(kMonitor), At(180, 240, 180, 120));
    EXPECT_EQ(item.GetTextLayerBounds(kMonitor), At(180, 300, 180, 60));
    EXPECT_EQ(item.GetThumbLayerBounds(kMonitor), At(270, 240, 90, 60));
    // No rectangle was set for this layer, so it shrinks to the smallest size at the item's
    // corner.
    EXPECT_EQ(item.GetSubpictureLayerBounds(kMonitor), At(180, 240, 6, 6));
    // An item within a group can't find the frame by itself, so the overload without one throws.
    EXPECT_THROW(item.GetBounds(), std::bad_cast);
}

TEST_F(MenuItemTest, ASelectedItemHasTheHandlesThatFit) {
    const Item item = items_.Append();
    EXPECT_TRUE(item.GetSelectionHandles().empty());
    item.Select();

    // The digits are handle positions in the order returned: 1, 3, 5 and 7 are the corners
    // clockwise from the top left, 2, 4, 6 and 8 the middles between them, and 9 the centre. The
    // corners appear at 18 x 27, but 17 x 17 has room only for the centre, and a flat 40 x 10
    // keeps two opposite corners.
    const std::pair<PiSize, std::string> cases[] = {
        {{28, 28}, "135726489"}, {{18, 27}, "1357"}, {{30, 20}, "135726"},
        {{20, 30}, "135748"},    {{17, 17}, "9"},    {{40, 10}, "15"},
    };
    for (const auto& [size, expected] : cases) {
        item.SetBounds({PiPoint{100, 100}, size});
        std::string positions;
        for (const SelectionHandle& handle : item.GetSelectionHandles()) {
            positions += std::to_string(static_cast<int>(handle.position));
        }
        EXPECT_EQ(positions, expected);
    }

    // Handles are 6 x 6 and lie inside the item: the right column starts at 100 + 40 - 6 = 134,
    // the middle one at 100 + 34/2 = 117. The list follows the position codes from 1 to 9, and
    // code 10 gives an empty rectangle.
    const PiPoint corners[] = {{100, 100}, {117, 100}, {134, 100}, {134, 112}, {134, 124},
                               {117, 124}, {100, 124}, {100, 112}, {117, 112}};
    for (int code = 1; const PiPoint corner : corners) {
        EXPECT_EQ(Item::GetHandleRect(At(100, 100, 40, 30), HandlePosition{code++}), PiRect(corner, {6, 6}));
    }
    EXPECT_EQ(Item::GetHandleRect(kMonitor, HandlePosition{10}), PiRect());
}

TEST_F(MenuItemTest, SelectingPassesOverItemsThatAreNotVisible) {
    const Item shown = AddButton(items_, "a", 1);
    const Item hidden = AddButton(items_, "b", 2);
    menu_.GetBackground().GetImageLayer().SetOn(true);
    menu_.SelectAllItems(true);
    hidden.SetDisabled(true);
    // Disabling twice must notify once. "b" thus has two notifications, from being selected and
    // from being disabled, and "a" also has two, from being selected and deselected.
    hidden.SetDisabled(true);

    // Selecting one item deselects the others that are visible. The disabled "b" is passed over
    // and stays selected.
    AddButton(items_, "c", 3).Select();
    EXPECT_EQ(Labels(items_.Where([](const Item& item) { return item.GetSelected(); })), "bc");
    EXPECT_EQ(shown.GetNotifyID(), 2u);
    EXPECT_EQ(hidden.GetNotifyID(), 2u);
}

TEST_F(MenuItemTest, AMenuUsesTheSessionsOfTheMenusThatItShows) {
    const SFSet entries = root_.GetSFSet();
    const auto show = [](const SFEditor& menu, const std::string& name) {
        const Item item = menu.GetMenuEditor().GetMenuItemArray().Append();
        item.GetImageLayer().GetStreamRef().SetSFRef(name);
        item.GetImageLayer().SetOn(true);
    };
    const SFEditor movie = entries.FindOrAdd("movie");
    const SFEditor photo = entries.FindOrAdd("photo");
    const SFEditor submenu = entries.FindOrAdd("submenu");
    submenu.SetSFType(SFType::Menu);
    submenu.GetMenuEditor().Setup();
    show(entry_, "movie");
    show(entry_, "submenu");
    show(submenu, "photo");
    show(submenu, "movie");

    // A shown menu is followed into its own references, and "movie", reached by both ways, is
    // listed once. Within one menu "movie" precedes "photo", even where "photo" was added first.
    EXPECT_EQ(entries.GetReferencedSessions({entry_}), (SFSet::Entries{entry_, movie, submenu, photo}));
    EXPECT_EQ(entries.GetReferencedSessions({submenu}), (SFSet::Entries{submenu, movie, photo}));
    EXPECT_TRUE(entries.GetReferencedSessions({}).empty());
}

TEST_F(MenuItemTest, OnlyLayersThatAreOnReferToSessions) {
    const Item item = items_.Append();
    item.GetImageLayer().GetStreamRef().SetSFRef("picture");
    item.GetSubpictureLayer().GetStreamRef().SetSFRef("shape");
    item.GetThumbLayer().GetAlphaMask().GetStreamRef().SetSFRef("mask");
    item.GetImageLayer().SetOn(true);
    // The thumbnail layer is on but its mask isn't, so "mask" doesn't count yet.
    item.GetThumbLayer().SetOn(true);
    EXPECT_THAT(entry_.GetReferencedSessions(), ElementsAre("picture"));
    EXPECT_TRUE(entry_.RefersToSession("picture"));

    item.GetSubpictureLayer().SetOn(true);
    item.GetThumbLayer().GetAlphaMask().SetOn(true);
    item.SetDisabled(true);
    // Each name is mapped once. The mask becomes "picture" and must not go on to "photo", as it
    // would if the pairs were applied one after the other.
    entry_.MapReferencedSessions({{"mask", "picture"}, {"picture", "photo"}});
    EXPECT_THAT(entry_.GetReferencedSessions(), ElementsAre("photo", "picture", "shape"));
    // The item is disabled by now. Its sessions are still listed, but `RefersToSession` no longer
    // counts them.
    EXPECT_FALSE(entry_.RefersToSession("photo"));
}

TEST_F(MenuItemTest, SortingByLayerLeavesTheBackgroundFirst) {
    // Higher than the layer of any button, yet the background must stay at index 0. "a" and "b"
    // share a layer and keep their order.
    menu_.GetBackground().setLayerNumber(9);
    for (const auto& [label, layer] : {std::pair{"c", 3}, {"a", 1}, {"b", 1}}) {
        AddButton(items_, label, 1).setLayerNumber(layer);
    }
    items_.SortItemsByLayerNumber();
    EXPECT_EQ(Labels(items_), "abc");
    EXPECT_EQ(items_.HLIBegin().Index(), 1u);
    EXPECT_EQ(items_.Back().getLayerNumber(), 3u);
}

}  // namespace
