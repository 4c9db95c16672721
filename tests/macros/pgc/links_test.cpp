/*
 * Follows the links between program chains, menus, chapters and sessions, and checks what happens
 * to them when their targets change, are copied or are removed. Jumps are stored as commands that
 * name their target, so most tests add commands and then resolve them from the root. Pruning works
 * in the other direction: it starts from what a viewer can reach and drops the rest.
 */
#include "core/editors/editor_clipboard.h"
#include "core/errors/menu_messages.h"
#include "macros/menus/highlight_colors.h"
#include "macros/menus/menu_buttons.h"
#include "macros/menus/menu_ending.h"
#include "macros/navigation/chapter_points.h"
#include "macros/navigation/first_play.h"
#include "macros/navigation/jump_targets.h"
#include "macros/pgc/pgc_copying.h"
#include "macros/pgc/pgc_pruning.h"
#include "model/menus/model/color_info_editor.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/navigation/components_editor.h"
#include "model/project/navigation/remote_command_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "schema/deduva/stream_ref.h"
#include "schema/stream/hli_button_color.h"
#include "sessions/movie_fixture.h"

namespace {

using namespace Deduva;

class LinksTest : public MovieFixture {
protected:
    /// A program chain that plays the menu of `menu_entry`.
    PGCEditor AddMenuOf(const SFEditor& menu_entry) const {
        menu_entry.SetSFType(SFType::Menu);
        const PGCEditor pgc = AddMenu();
        // The segment names the session, and that name is the link by which the menu and its
        // buttons are found from the program chain.
        AddSegment(pgc.GetFirstHLITrack(), 0, 1).GetSegmentStreamRef().SetSFRef(menu_entry.Name());
        return pgc;
    }

    static MenuCore::MenuItemEditor AddButton(const MenuCore::MenuItemArray& items, const PGCEditor& target) {
        const MenuCore::MenuItemEditor item = items.Append();
        LinkMenuItemToEntryPoint(item, target, target.GetEntryPoint(0));
        return item;
    }
};

TEST_F(LinksTest, FirstPlayIsReplacedOnlyForANewTarget) {
    const PGCEditor one = AddTitle();
    const PGCEditor two = AddTitle();
    EXPECT_FALSE(GetFirstPlayJumpTarget(root).IsValid());
    SetFirstPlayJump(root, one);
    const PGCEditor first_play = root.GetFirstPlayPGC();
    SetFirstPlayJump(root, one);
    // The same target again must leave the existing chain in place instead of making an equal one.
    EXPECT_EQ(root.GetFirstPlayPGC(), first_play);

    SetFirstPlayJump(root, two);
    EXPECT_EQ(GetFirstPlayJumpTarget(root), two);
    // Two titles and one first play chain: the old one was replaced, not kept beside the new one.
    // A single Undo then takes back the whole replacement.
    EXPECT_EQ(root.GetPGCCount(), 3u);
    project.Undo();
    EXPECT_EQ(GetFirstPlayJumpTarget(root), one);
}

TEST_F(LinksTest, AJumpLandsInTheStreamOfItsChapter) {
    const PGCEditor pgc = AddTitle();
    const TrackEditor video = pgc.GetFirstVideoTrack();
    video.InsertSegment("a", 1, "", Stream::eStreamClassVideo, 0, 10);
    // This segment plays from 10 to 30 in the chain and reads its stream from 100 onwards.
    video.InsertSegment("b", 2, "", Stream::eStreamClassVideo, 10, 20).SetESRelativeStart(100);
    const CommandArray commands = pgc.GetPostCommandArray();
    EXPECT_FALSE(GetJumpTargetStream(root, commands, 0));

    AddJump(commands, pgc.Name(), pgc.InsertEntryPointByTime(12).Name());
    // The chapter at 12 lies 2 into the second segment, so the position is 100 + 2 = 102. A time
    // other than 0 is used in place of the chapter's: 3 falls into segment "a". The end time is
    // 100 + 20 = 120.
    EXPECT_EQ(GetJumpTargetStream(root, commands, 0), (StreamPosition{"b", 2, 102}));
    EXPECT_EQ(GetJumpTargetStream(root, commands, 3), (StreamPosition{"a", 1, 3}));
    EXPECT_EQ(GetJumpTargetEndTime(root, commands), 120);

    // The end of the range is excluded, so the chapter at 12 stays, and so does the one at 0 with
    // which the chain begins. The next range takes the chapter at 12, and the jump that names it
    // then leads nowhere, which gives an end time of 0.
    ZevavMacroUtils::RemoveChapterPointsInRange(pgc, 0, 12);
    EXPECT_EQ(pgc.GetEPCount(), 2u);
    ZevavMacroUtils::RemoveChapterPointsInRange(pgc, 12, 13);
    EXPECT_EQ(GetJumpTargetEndTime(root, commands), 0);
}

TEST_F(LinksTest, ALoopIsAJumpToTheMenusOwnStart) {
    const PGCEditor menu = AddMenu();
    // The cell command already holds a jump, but to another menu, which does not count as a loop.
    AddJump(menu.GetEntryPoint(0).GetCellCommandArray(), AddMenu().Name());
    EXPECT_FALSE(ZevavZR::GetIsMenuLoopSet(menu));
    ZevavZR::SetMenuLoop(menu);
    EXPECT_TRUE(ZevavZR::GetIsMenuLoopSet(menu));
    ZevavZR::UnsetMenuLoop(menu);
    // Nothing is left in the cell: the jump to the other menu does not come back when the loop is
    // removed.
    EXPECT_FALSE(menu.GetEntryPoint(0).CellHasCommand());
}

TEST_F(LinksTest, ButtonsHaveLinksNumbersAndContrasts) {
    const PGCEditor pgc = AddMenuOf(entry);
    const MenuCore::MenuEditor menu = entry.GetMenuEditor();
    const MenuCore::MenuItemEditor group = menu.GetMenuItemArray().Append();
    // The button lies inside a group, so its link must be found on the nested item, while the
    // group itself has none.
    const MenuCore::MenuItemEditor button = AddButton(group.GetGroupedItem(), pgc);
    EXPECT_FALSE(GetMenuItemLink(group));
    EXPECT_EQ(GetMenuItemLinkTarget(root, button).value().entry_point, pgc.GetEntryPoint(0));

    // Each call moves the same layer on by one, up to 36, the most buttons a DVD menu can have.
    // The call after that must fail and leave the number as it was.
    for (int count = 0; count < 36; ++count) AssignNextButtonNumber(menu, button.GetHLILayer());
    EXPECT_QK_X(AssignNextButtonNumber(menu, button.GetHLILayer()), msg::kInvalidButtonNumber);
    EXPECT_EQ(button.GetHLILayer().GetButtonNumber(), 36u);

    menu.GetColorInfo().GetHLIButtonColor1().GetActionContrast().SetColors({1, 2, 3, 4});
    // Emphasis1 picks the third of the four contrasts, which is 3.
    EXPECT_EQ(GetMenuItemContrast(pgc, HighlightState::Activated, HighlightPixel::Emphasis1), 3u);
    EXPECT_EQ(MenuItemPaletteIndex(HighlightState::Activated, HighlightPixel::Emphasis1), 8u);
}

TEST_F(LinksTest, PruningKeepsWhateverAViewerCanReach) {
    const PGCEditor menu = AddMenuOf(entry);
    SetFirstPlayJump(root, menu);
    const auto new_title = [&] { return AddTitle().Name(); };
    AddButton(entry.GetMenuEditor().GetMenuItemArray(), AddTitle());
    AddJump(root.GetRemoteCommands().GetTitleCommandArray(), new_title());
    AddJump(menu.GetEntryPoint(0).GetCellCommandArray(), new_title());
    AddJump(menu.GetPostCommandArray(), menu.Name());
    // This jump sits in the end actions of another command, so the search for reachable chains has
    // to descend into nested commands.
    AddJump(menu.GetPostCommandArray().Back().GetComponents().GetEndActionArray(), new_title());
    menu.SetGoUpPGCRef(new_title());
    // Up to here every added chain can be reached: by first play, a button, the title, cell or
    // post commands, or the go-up link. What follows is the surplus.
    const std::uint32_t reachable = root.GetPGCCount();
    const std::uint32_t title_sets = root.GetVTSCount();

    // A disabled button cannot be pressed, so its title is unreachable. The second menu has no
    // link to it, but it shares its session with the first.
    AddButton(entry.GetMenuEditor().GetMenuItemArray(), AddTitle()).SetDisabled(true);
    AddMenuOf(entry);
    RemoveUnreachablePGCs(root, {.menus = true});
    // Pruning menus takes the second menu and leaves the surplus title, hence one more than the
    // reachable ones. The session stays because the first menu still plays it.
    EXPECT_EQ(root.GetPGCCount(), reachable + 1);
    EXPECT_TRUE(entry.IsValid());
    RemoveUnreachablePGCs(root, {.movies = true});
    EXPECT_EQ(root.GetPGCCount(), reachable);
    // The surplus title brought a title set of its own, which must go with it.
    EXPECT_EQ(root.GetVTSCount(), title_sets);
}

TEST_F(LinksTest, PruningTakesSessionsThatNothingUses) {
    const PGCEditor title = AddTitle();
    SetFirstPlayJump(root, title);
    title.GetFirstVideoTrack().InsertSegment(entry.Name(), 1, "", Stream::eStreamClassVideo, 0, 1);
    const SFEditor jacket = root.AddSF();
    root.GetJacketPicture().SetSFRef(jacket.Name());
    const std::string unused = root.AddSF().Name();
    const std::string menu = root.AddSF().Name();
    AddMenuOf(root.GetSF(menu));

    RemoveUnreachablePGCs(root, {.menus = true});
    // Removing the menu also takes the session that it alone used. A session that was unused from
    // the start is left to RemoveUnusedSessions.
    EXPECT_FALSE(root.HasSF(menu));
    EXPECT_TRUE(root.HasSF(unused));
    RemoveUnusedSessions(root);
    EXPECT_FALSE(root.HasSF(unused));
    // One session is used by a title's video and the other as the jacket picture, which no segment
    // refers to.
    EXPECT_TRUE(root.HasSF(entry.Name()) && root.HasSF(jacket.Name()));
}

TEST_F(LinksTest, PastedJumpsFollowTheNewNamesOrGo) {
    const PGCEditor pgc = AddTitle();
    const std::string target = AddTitle().Name();
    AddJump(pgc.GetPostCommandArray(), "old");
    pgc.SetNextPGCRef("old");
    // This command does nothing, and the jump after it names a chapter that the new target lacks.
    // Both are gone after remapping, so the array ends up empty.
    pgc.GetPreCommandArray().Append();
    AddJump(pgc.GetPreCommandArray(), "old", "no such chapter");

    RemapPGCs(root, {&pgc, 1}, {{"old", target}}, {});
    EXPECT_EQ(GetFirstJumpDestination(pgc.GetPostCommandArray()).pgc, target);
    EXPECT_EQ(pgc.GetNextPGCRef(), target);
    EXPECT_TRUE(pgc.GetPreCommandArray().Empty());
}

TEST_F(LinksTest, ACopyNamesItsMediaByFullPaths) {
    const PGCEditor pgc = AddTitle(ImportClip());
    // The clipboard keeps a pointer to the tree, so the tree is declared first and outlives it.
    AVTree tree;
    const EditorClipboard clipboard(&tree, {});
    EXPECT_TRUE(CopyPGCsAndSessions(root, {&pgc, 1}, clipboard));

    EXPECT_TRUE(DeduvaProxy::GetFromClipboard<PGCEditor>(clipboard).Has(pgc.Name()));
    const SFEditor copy = DeduvaProxy::GetFromClipboard<SFEditor>(clipboard)[entry.Name()];
    EXPECT_EQ(copy.GetStreamByID(copy.GetFirstAudioStreamID()).GetFileRef().GetPath(), Path("clip.mpg"));
}

TEST_F(LinksTest, ADuplicateLeavesItsSourceInPlace) {
    const PGCEditor title = AddTitle();
    const PGCEditor copy = DuplicatePGCInDomain(root, title, PlayerDomain::Title);
    // The source remains title 1 and the copy becomes title 2; inserted in front, it would change
    // which title a number means.
    EXPECT_EQ(root.GetTitleEntryPGCName(1), title.Name());
    EXPECT_EQ(root.GetTitleEntryPGCName(2), copy.Name());

    const PGCEditor menu = AddMenu();
    // The copy of an entry menu must not be an entry as well, since both now lie in the same menu
    // language unit.
    EXPECT_FALSE(DuplicatePGCInDomain(root, menu, PlayerDomain::TitleSetMenu).GetEntry());
    EXPECT_EQ(root.GetVTS(0).GetMenuLU(0).GetSRPCount(), 2u);
}

}  // namespace
