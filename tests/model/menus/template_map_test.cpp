/*
 * Checks the map that groups a menu's items by keyword and number, and the operations that link,
 * fill, enable, copy and move template buttons. GetTemplateMap builds the map on first use and
 * keeps it as the menu node's client cache, so items added or relabelled later stay unseen until
 * ResetMap drops it. The tests therefore add their items before the first lookup, or reset the map
 * afterwards. Several operations accept either the menu itself or a program chain that plays it.
 */
#include <stdexcept>

#include <gmock/gmock.h>

#include "model/menus/model/menu_text.h"
#include "model/menus/template_fixture.h"
#include "model/project/navigation/components_editor.h"

namespace {

using namespace MenuTemplate;

class TemplateMapTest : public TemplateFixture {
protected:
    // Gives the names stored in the first command, the one that SetItemLink writes.
    static JumpDestination FirstJump(const CommandArray& commands) {
        return ZevavMacroUtils::GetDestinationPGC(commands.Get(0));
    }
};

TEST_F(TemplateMapTest, GroupsItemsByKeywordAndNumber) {
    const Item link = AddItem("CHAPTER 1 J", {});
    const Item text = AddItem("CHAPTER 1 T", {});
    const Item second = AddItem("CHAPTER 2 J", {});
    const TemplateMap& map = GetTemplateMap(menu_);

    // An entry for no keyword is there, although the three labels added here all have one.
    EXPECT_TRUE(map.Has({Keyword::None, 0}));
    const TemplateEntry& first = map.GetEntry({Keyword::Chapter, 1});
    EXPECT_EQ(first.linkItem, link);
    EXPECT_EQ(first.textItem, text);
    EXPECT_EQ(first.items.size(), 2u);
    EXPECT_TRUE(first.commands.IsValid());
    EXPECT_EQ(map.GetEntry({Keyword::Chapter, 2}).linkItem, second);
    // A missing key throws instead of giving an empty entry.
    EXPECT_THROW(map.GetEntry({Keyword::Chapter, 3}), std::range_error);
    EXPECT_EQ(&GetTemplateMap(menu_), &map);

    // The map is a snapshot of the labels until it is dropped.
    second.SetLabel("FOLDER 2 J");
    EXPECT_TRUE(HasItem(menu_, Keyword::Chapter, 2));
    // map and first refer into the cached map, so they must not be read after this call.
    ResetMap();
    EXPECT_FALSE(HasItem(menu_, Keyword::Chapter, 2));
    EXPECT_TRUE(HasItem(menu_, Keyword::Folder, 2));
}

TEST_F(TemplateMapTest, ANodeThatKeepsAnotherCacheRefusesTheMap) {
    // The map is kept in the node's client cache, so a cache of another type already there leaves
    // it no place.
    menu_.SetClientCache(std::make_unique<MenuCore::MenuEditorCache>());
    EXPECT_THROW(
        {
            try {
                GetTemplateMap(menu_);
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Could not set MenuEditor cache.");
                // Rethrown so that EXPECT_THROW still sees the exception once the message is
                // checked.
                throw;
            }
        },
        std::runtime_error);
}

TEST_F(TemplateMapTest, CountsNumberedGroupsUpToTheFirstGap) {
    for (const char* label : {"chapter 1 j", "chapter 2 j", "chapter 3 j", "chapter 5 j"}) AddItem(label, {});
    const Item disabled = AddItem("folder 2 j", {});
    AddItem("folder 1 j", {});
    AddItem("folder 3 j", {});
    disabled.SetDisabled(true);
    // Chapter 4 is missing, so 5 is not counted. A disabled group does not end the run: of folders
    // 1 to 3 only the second is left out, which gives 2.
    EXPECT_EQ(CountItems(menu_, Keyword::Chapter), 3u);
    EXPECT_EQ(CountItems(menu_, Keyword::Index), 0u);
    EXPECT_EQ(CountEnabledItems(menu_, Keyword::Folder), 2u);

    for (int n = 1; n <= 25; ++n) AddItem("index " + std::to_string(n), {});
    // The counts above built the map, so it has to be dropped before the index items show.
    // Counting then stops at 20 of the 25.
    ResetMap();
    EXPECT_EQ(CountItems(menu_, Keyword::Index), 20u);
    EXPECT_EQ(CountEnabledItems(menu_, Keyword::Index), 20u);
    EXPECT_FALSE(HasNextAndPrevious(menu_));
    // An editor that refers to no menu is accepted and has neither button.
    EXPECT_FALSE(HasNextAndPrevious(MenuCore::MenuEditor()));
}

TEST_F(TemplateMapTest, GeometryFollowsTheLinkItemAndTheTextBands) {
    // Four plain numbers are left, top, right and bottom, so the centre is (0.6, 0.55). The nested
    // form below gives a corner and a size.
    const Item first = AddItem("next j", {0.5, 0.5, 0.7, 0.6});
    AddItem("next j", {0.0, 0.0, 0.1, 0.1});
    const Item text = AddItem("title t", {{0.1, 0.7}, {0.5, 0.2}});
    const Item chapter_text = AddItem("chapter 4 t", {{0.1, 0.7}, {0.5, 0.2}});
    // Of two link items with the same label the map entry keeps the last, while the anchor below
    // is the centre of the first.
    EXPECT_EQ(GetTemplateMap(menu_).GetEntry({Keyword::Next, 0}).linkItem.GetNormalisedBounds().x, 0.0);

    const PiFPoint anchor = GetItemAnchor(menu_, Keyword::Next, 0);
    EXPECT_DOUBLE_EQ(anchor.x, 0.6);
    EXPECT_DOUBLE_EQ(anchor.y, 0.55);
    const PiDRect title = GetItemArea(text, Keyword::Title);
    EXPECT_DOUBLE_EQ(title.width, 0.4);
    // The area is a share of the item's height: 0.7 of 0.2 for a title, and 0.4 of 0.2 for a
    // chapter.
    EXPECT_NEAR(title.height, 0.14, 1e-12);
    EXPECT_NEAR(GetItemArea(chapter_text, Keyword::Chapter).height, 0.08, 1e-12);
    // Chapter 4 has text but no link item, and chapter 9 has nothing; both give default values and
    // no error.
    EXPECT_EQ(GetItemAnchor(menu_, Keyword::Chapter, 4), PiFPoint{});
    EXPECT_EQ(GetItemBounds(menu_, Keyword::Chapter, 9), PiDRect{});

    // The envelope joins both items, from (0, 0) to (0.7, 0.6), and is measured from the anchor,
    // so its corner here is the anchor negated.
    const PiDRect envelope = GetItemEnvelope(menu_, Keyword::Next, 0);
    EXPECT_DOUBLE_EQ(envelope.x, -0.6);
    EXPECT_DOUBLE_EQ(envelope.y, -0.55);
    EXPECT_DOUBLE_EQ(envelope.width, 0.7);
    EXPECT_DOUBLE_EQ(envelope.height, 0.6);
}

TEST_F(TemplateMapTest, LinksJumpByNameAndLeadNowhereWhenCleared) {
    const PGCEditor page = AddMenuPGC(entry_);
    const PGCEditor title = root_.AddNewPGC();
    title.SetPlayerDomain(PlayerDomain::Title);
    const EntryPointEditor chapter = title.InsertEntryPoint(0);
    const Item link = AddItem("chapter 1 j", {});
    const Item text = AddItem("chapter 1 t", {{0.1, 0.1}, {0.3, 0.05}});
    // A second command, which a link leaves alone.
    link.GetHLILayer().GetHLICommandArray().Append();

    SetItemLink(title, chapter, 0, page, Keyword::Chapter, 1);
    const CommandArray commands = GetItemCommands(menu_, Keyword::Chapter, 1);
    EXPECT_EQ(commands.Size(), 2u);
    EXPECT_EQ(FirstJump(commands), (JumpDestination{title.Name(), chapter.Name()}));
    EXPECT_EQ(GetItemLinkNames(page, Keyword::Chapter, 1), (JumpDestination{title.Name(), chapter.Name()}));
    const LinkTarget target = GetItemLinkTarget(page, Keyword::Chapter, 1);
    EXPECT_EQ(target.pgc, title);
    EXPECT_EQ(target.entry_point, chapter);

    // A jump to the page itself counts as none.
    SetItemLink(page, {}, 1, menu_, Keyword::Chapter, 1);
    // The third argument of SetItemLink is stored here. The array fetched before that call shows
    // it, because it is a live view of the item's commands.
    EXPECT_EQ(commands.Get(0).GetComponents().GetHL_BTNN(), 1u);
    EXPECT_EQ(FirstJump(commands).entry_point, "");
    EXPECT_FALSE(GetItemLinkTarget(page, Keyword::Chapter, 1).pgc.IsValid());
    // This overload is given no page to compare the target with, so it does report the jump to the
    // page.
    EXPECT_EQ(GetItemLinkTarget(page.GetParent(), menu_, Keyword::Chapter, 1).pgc, page);

    SetItemText(u"One", page, Keyword::Chapter, 1);
    SetItemTextUserEdited(true, page, Keyword::Chapter, 1);
    link.GetThumbLayer().SetStreamPos(4.0);
    link.SetSelected(true);
    // Disabling also resets what the button showed: selection, text, the text's edited flag and
    // the thumbnail position are cleared, and command 0 becomes a link to LinkTopPG. The steps
    // above give these a value first, so that the reset can be seen.
    DisableItem(page, Keyword::Chapter, 1);
    EXPECT_TRUE(link.GetDisabled() && text.GetDisabled());
    EXPECT_FALSE(link.GetSelected());
    EXPECT_EQ(text.GetText(), u"");
    EXPECT_FALSE(text.IsTextUserEdited());
    EXPECT_EQ(link.GetThumbLayer().GetStreamPos(), 0.0);
    EXPECT_EQ(commands.Get(0).GetComponents().GetCommandType(), eCommandType::Link);
    EXPECT_EQ(commands.Get(0).GetComponents().GetLinkSIns(), eLinkSIns::LinkTopPG);
    EXPECT_TRUE(GetItemLinkNames(page, Keyword::Chapter, 1).pgc.empty());

    // A link item without commands gets one.
    const Item next = AddItem("next j", {});
    // The J flag made AddItem append a command, so it is removed to leave the link item bare.
    next.GetHLILayer().GetHLICommandArray().Clear();
    // The map was built before this item existed.
    ResetMap();
    SetItemLink(title, {}, 0, menu_, Keyword::Next, 0);
    EXPECT_EQ(next.GetHLILayer().GetHLICommandArray().Size(), 1u);
}

TEST_F(TemplateMapTest, EnablingRedrawsOnlyThePageButtons) {
    const Item chapter = AddItem("chapter 3 j", {});
    const Item next = AddItem("next j", {});
    chapter.SetDisabled(true);
    // Read after the chapter is disabled, so that change is not counted.
    const std::uint32_t chapter_notified = chapter.GetNotifyID();
    const std::uint32_t next_notified = next.GetNotifyID();
    EnableItems(menu_, Keyword::Chapter, 3);
    EnableItems(menu_, Keyword::Next, 0);
    EXPECT_FALSE(chapter.GetDisabled());
    // Disabled to enabled counts once, but the chapter button is not raised again.
    EXPECT_EQ(chapter.GetNotifyID(), chapter_notified + 1);
    // This item was enabled all along, so its notification comes from the redraw alone.
    EXPECT_EQ(next.GetNotifyID(), next_notified + 1);
    EXPECT_TRUE(IsItemEnabled(menu_, Keyword::Chapter, 3));
    EXPECT_FALSE(IsItemEnabled(menu_, Keyword::Chapter, 4));
}

TEST_F(TemplateMapTest, TextFitsTheHeightOfItsItem) {
    const Item text = AddItem("chapter 1 t", {{0.1, 0.2}, {0.5, 0.3}});
    const std::u16string words = u"A chapter of some length";
    SetItemText(words, menu_, Keyword::Chapter, 1);
    // The item is 0.5 of 720 pixels wide, and its font has the 20 points that AddTemplateItem sets
    // by default. The new height is the measured one as a fraction of 540.
    const std::int32_t measured = MeasureMenuText(360.0F, 540.0F, words, "DejaVu Sans", 0, 20);
    ASSERT_GT(measured, 0);
    EXPECT_EQ(text.GetText(), words);
    EXPECT_NEAR(text.GetNormalisedBounds().height, measured / 540.0, 1e-12);
    EXPECT_DOUBLE_EQ(text.GetNormalisedBounds().width, 0.5);

    // Empty text keeps the height, and a locked item keeps its text.
    SetItemText(u"", menu_, Keyword::Chapter, 1);
    EXPECT_NEAR(text.GetNormalisedBounds().height, measured / 540.0, 1e-12);
    text.SetLocked(true);
    SetItemText(u"Other", menu_, Keyword::Chapter, 1);
    EXPECT_EQ(text.GetText(), u"");
}

TEST_F(TemplateMapTest, CopyingAButtonCarriesItsLinkTextThumbnailAndState) {
    const PGCEditor title = root_.AddNewPGC();
    title.SetPlayerDomain(PlayerDomain::Title);
    const Item from = AddItem("chapter 2 j", {});
    AddItem("chapter 2 t", {{0, 0}, {0.3, 0.1}});
    const Item to = AddItem("chapter 1 j", {});
    const Item to_text = AddItem("chapter 1 t", {{0, 0}, {0.3, 0.1}});
    // Chapter 3 has no link item, so its disabled state can only come from this text item.
    const Item lonely = AddItem("chapter 3 t", {});
    // Disabled first, so that the copy is seen to carry over the enabled state of chapter 2.
    to.SetDisabled(true);
    SetItemLink(title, {}, 0, menu_, Keyword::Chapter, 2);
    SetItemText(u"Two", menu_, Keyword::Chapter, 2);
    from.GetThumbLayer().SetStreamPos(7.5);
    from.GetThumbLayer().SetUserEditedSreamPos(true);

    CopyItem(menu_, Keyword::Chapter, 2, menu_, Keyword::Chapter, 1);
    EXPECT_FALSE(to.GetDisabled());
    EXPECT_EQ(to_text.GetText(), u"Two");
    EXPECT_EQ(FirstJump(GetItemCommands(menu_, Keyword::Chapter, 1)).pgc, title.Name());
    EXPECT_EQ(to.GetThumbLayer().GetStreamPos(), 7.5);
    EXPECT_TRUE(to.GetThumbLayer().GetUserEditedSreamPos());

    // A disabled source without a link item, or no source at all, leaves the target disabled and cleared.
    lonely.SetDisabled(true);
    CopyItem(menu_, Keyword::Chapter, 3, menu_, Keyword::Chapter, 1);
    EXPECT_TRUE(to.GetDisabled());
    EXPECT_EQ(to_text.GetText(), u"");
    EXPECT_EQ(GetItemCommands(menu_, Keyword::Chapter, 1).Get(0).GetComponents().GetCommandType(),
              eCommandType::Link);
    // Enabled again so that the next copy has something to disable.
    EnableItems(menu_, Keyword::Chapter, 1);
    CopyItem(menu_, Keyword::Chapter, 9, menu_, Keyword::Chapter, 1);
    EXPECT_TRUE(to.GetDisabled());
    // A missing target is ignored, and the source stays as it is.
    CopyItem(menu_, Keyword::Chapter, 2, menu_, Keyword::Chapter, 9);
    EXPECT_FALSE(from.GetDisabled());

    // A group copied onto itself stays as it was.
    CopyItem(menu_, Keyword::Chapter, 2, menu_, Keyword::Chapter, 2);
    // Clearing the target before reading the source would lose the link here.
    EXPECT_EQ(FirstJump(GetItemCommands(menu_, Keyword::Chapter, 2)).pgc, title.Name());
}

TEST_F(TemplateMapTest, MovingAGroupPutsItsAnchorOnThePoint) {
    const Item link = AddItem("chapter 1 j", {{0.1, 0.1}, {0.2, 0.2}});
    const Item text = AddItem("chapter 1 t", {{0.1, 0.35}, {0.2, 0.05}});
    // The lock does not keep the link item from moving with its group.
    link.SetLocked(true);
    // The link item's centre is (0.2, 0.2), so both items shift by 0.3 each way: the text goes
    // from (0.1, 0.35) to (0.4, 0.65).
    MoveItemsTo({0.5, 0.5}, menu_, Keyword::Chapter, 1);
    EXPECT_NEAR(GetItemAnchor(menu_, Keyword::Chapter, 1).x, 0.5, 1e-12);
    EXPECT_NEAR(GetItemAnchor(menu_, Keyword::Chapter, 1).y, 0.5, 1e-12);
    EXPECT_NEAR(text.GetNormalisedBounds().x, 0.4, 1e-12);
    EXPECT_NEAR(text.GetNormalisedBounds().y, 0.65, 1e-12);

    const PiDRect before = link.GetNormalisedBounds();
    root_.Notify();
    MoveItemsTo(GetItemAnchor(menu_, Keyword::Chapter, 1), menu_, Keyword::Chapter, 1);
    // Compared exactly: a move onto the group's own anchor must not disturb the stored bounds
    // through rounding.
    EXPECT_EQ(link.GetNormalisedBounds(), before);
}

}  // namespace
