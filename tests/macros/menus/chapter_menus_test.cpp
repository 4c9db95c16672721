/*
 * Puts chapter buttons on menu pages, takes them off again, looks up a title's button, selects
 * under a focus and searches for thumbnails, all on pages the fixture builds in code. A test adds
 * pages and titles, runs the function and reads the outcome back from the template's items, the
 * button links or the command arrays. Slots count from 1 and entry points from 0, so slot 2
 * belongs to entry point 1 when a title starts at slot 1. The thumbnail test alone renders and
 * imports a real film.
 */
#include "macros/menus/chapters/chapter_menus.h"

#include "core/errors/authoring_messages.h"
#include "core/errors/cancel_exception.h"
#include "core/errors/general_messages.h"
#include "core/errors/menu_messages.h"
#include "core/util/tickler.h"
#include "decoders/win_decoders.h"
#include "macros/import/import_source_file.h"
#include "macros/menus/cancelled_tickler.h"
#include "macros/menus/chapter_fixture.h"
#include "macros/menus/chapters/chapter_thumbnails.h"
#include "macros/menus/chapters/selection_focus.h"
#include "model/project/navigation/remote_command_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "sessions/source_media_importer.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/media.h"

namespace {

using namespace Deduva;

class ChapterMenusTest : public ChapterFixture {
protected:
    static std::u16string Text(const PGCEditor& page, std::uint32_t slot) {
        return MenuTemplate::GetItemText(MenuTemplate::MenuOf(page), Keyword::Chapter, slot);
    }
};

TEST_F(ChapterMenusTest, ChapterButtonsAreNamedAfterTheTitleAndNumberedOnCDs) {
    const PGCEditor page = AddPage();
    page.GetPGCOverview().SetIsChaptersMenuPGC(true);
    const PGCEditor title = AddTitle(3);
    // One call fills a slot for each entry point: the three chapters take slots 1 to 3.
    AddChapterButtons(title, page, 1, u"Film", true);
    EXPECT_EQ(CountButtons(page, true), 3u);
    EXPECT_EQ(Text(page, 1), u"Film 1");
    EXPECT_EQ(Text(page, 3), u"Film 3");
    // The number belongs to the button's text alone; the entry point keeps the plain name.
    EXPECT_EQ(title.GetEntryPoint(2).GetUserName_W(), u"Film");
    EXPECT_EQ(GetChapterButtonTarget(page, 2, true).entry_point, title.GetEntryPoint(1));
    // The title's post commands lead back to the page that holds its buttons.
    EXPECT_EQ(GetFirstJumpDestination(title.GetPostCommandArray()).pgc, page.Name());

    // A text the user edited gets no sequence number.
    MenuTemplate::SetItemTextUserEdited(true, page, Keyword::Chapter, 2);
    SetChapterButtonText(page, false, 2, true);
    EXPECT_EQ(Text(page, 2), u"Film");

    // On a Video CD the number goes in front of the text, and it is the slot's: the title's single
    // chapter sits in slot 4 and becomes "4. Chapter".
    root_.SetProjectType(eProjectType::VCD);
    const PGCEditor single = AddTitle(1);
    AddChapterButtons(single, page, 4, u"", true);
    EXPECT_EQ(Text(page, 4), u"4. Chapter");
}

TEST_F(ChapterMenusTest, ChapterButtonsOfATitleGoButTheFirstAndOthersStay) {
    const PGCEditor menu = AddPage();
    const PGCEditor title = AddTitle(3);
    const PGCEditor other = AddTitle(2);
    // Slots 1 to 3 go to the first title and 4 to 5 to the other.
    AddChapterButtons(title, menu, 1, u"A", true);
    AddChapterButtons(other, menu, 4, u"B", true);

    // A chapters menu is never taken for the menu of a title.
    const PGCEditor chapters = AddPage();
    chapters.GetPGCOverview().SetIsChaptersMenuPGC(true);
    // At the front of the array this page would be met first by a search in order, so finding the
    // other menu shows that the flag counts.
    root_.GetPGCArray().Move(chapters.Index(), 0);
    AddChapterButtons(title, chapters, 1, u"A", true);
    // A menu page can be the target of a button too; this one must outlast the removal below.
    AddChapterButtons(chapters, menu, 6, u"", true);
    // Everything stays reachable from the Title key, so nothing is pruned.
    SetJumpAnywhere(root_.GetRemoteCommands().GetCommandArray(MenuIDs::Title).Append(), {menu.Name(), {}});

    const TitleButton found = FindButtonForTitle(title);
    EXPECT_EQ(found.menu, menu);
    EXPECT_EQ(found.number, 1u);
    EXPECT_EQ(RemoveChapterButtons(title), 2u);
    // Slots 2 and 3 went, and slots 4 to 6 moved up to 2 to 4, which leaves slot 5 empty.
    EXPECT_EQ(Targets(menu, 5),
              (std::vector<std::string>{title.Name(), other.Name(), other.Name(), chapters.Name(), "-"}));
    // Two pages and two titles are all still there.
    EXPECT_EQ(root_.GetPGCCount(), 4u);

    EXPECT_QK_X(FindButtonForTitle(menu), msg::kPGCNotValid);
    // A title without a button anywhere is no error: nothing is removed and the count is 0.
    EXPECT_EQ(RemoveChapterButtons(AddTitle(2)), 0u);
}

TEST_F(ChapterMenusTest, ChapterMenusNeedAMenuAndATitle) {
    const PGCEditor page = AddPage();
    const PGCEditor title = AddTitle(2);
    title.GetEntryPoint(0).SetUserName_W(u"Film");
    // The same chain goes in for both arguments, so that one requirement fails at a time: two
    // titles lack a menu, two pages lack a title.
    EXPECT_QK_X(MakeChapterMenu(title, title, 1, true), msg::kMenuEditorNotValid);
    EXPECT_QK_X(MakeChapterMenu(page, page, 1, true), msg::kPGCNotValid);
    EXPECT_QK_X(FillChapterMenu(page, page, u"x"), msg::kInvalidEditor);
    EXPECT_QK_X(MakeSubMenu(title, 1, true, u"", false), msg::kMenuEditorNotValid);
}

TEST_F(ChapterMenusTest, SelectAllFollowsTheFocus) {
    const PGCEditor menu = AddPage();
    const PGCEditor movie = AddTitle(3);
    // Both start out selected, so clearing one kind shows against the other.
    menu.SetSelected(true);
    movie.SetSelected(true);

    root_.SetSelectionFocus(eSelectionFocus::None);
    EXPECT_QK_X(SelectDeselectAll(root_, true), msg::kSelectionFocusNotSet);
    // A focus value cast from a bare number gives an error of its own, not the one for a focus
    // that is not set.
    root_.SetSelectionFocus(static_cast<eSelectionFocus>(4));
    EXPECT_QK_X(SelectDeselectAll(root_, true), msg::kUnimplemented);

    root_.SetSelectionFocus(eSelectionFocus::Menus);
    SelectDeselectAll(root_, true);
    EXPECT_TRUE(movie.GetSelected());
    // With the focus on menus, a title's selection is left as it was.
    DeselectAll(root_);
    EXPECT_FALSE(menu.GetSelected());
    EXPECT_TRUE(movie.GetSelected());

    // The title is still selected here, and its entry points now get selected, up to the last one.
    root_.SetSelectionFocus(eSelectionFocus::EntryPoints);
    SelectDeselectAll(root_, true);
    EXPECT_TRUE(movie.GetEntryPoint(2).GetSelected());

    // The menu lost its selection in the clearing above and needs it back before its items are
    // selected.
    menu.SetSelected(true);
    root_.SetSelectionFocus(eSelectionFocus::MenuItems);
    SelectDeselectAll(root_, true);
    const MenuCore::MenuEditor items = MenuTemplate::MenuOf(menu);
    // The background and disabled items are passed over: the fixture leaves "root j" enabled and
    // disables "chapter 1 J".
    EXPECT_FALSE(items.GetBackground().GetSelected());
    EXPECT_TRUE(items.GetMenuItemByLabel("root j").GetSelected());
    EXPECT_FALSE(items.GetMenuItemByLabel("chapter 1 J").GetSelected());
}

TEST_F(ChapterMenusTest, TheTitleKeyLeadsToTheProgramChainOfItsFirstJump) {
    // A key without commands gives an invalid editor, not an exception.
    EXPECT_FALSE(GetTitleKeyDestination(root_).IsValid());
    const PGCEditor menu = AddPage();
    const CommandArray title_key = root_.GetRemoteCommands().GetCommandArray(MenuIDs::Title);
    SetJumpAnywhere(title_key.Append(), {menu.Name(), {}});
    EXPECT_EQ(GetTitleKeyDestination(root_), menu);
    EXPECT_FALSE(IsVCDOrSVCDProject(root_));
    root_.SetProjectType(eProjectType::SVCD);
    // An SVCD project answers to the combined question but not to the one for VCD.
    EXPECT_TRUE(IsSVCDProject(root_) && IsVCDOrSVCDProject(root_) && !IsVCDProject(root_));
}

TEST_F(ChapterMenusTest, ACancelStopsTheSearchForThumbnails) {
    const PGCEditor page = AddPage();
    const PGCEditor title = AddTitle(3);
    const SFEditor media = root_.AddSF();
    BasicSessionFileMgr(media, 0).GetSession().NewStream(Stream::eStreamFileType::Elementary,
                                                         Stream::eStreamClassMPEGVideo);
    // Six seconds of video cover the chapters at 0, 2 and 4 seconds, so the search has material to
    // look at.
    title.AddTrack(ETrackType::Video)
        .InsertSegment(media.Name(), 1, "Film", Stream::eStreamClassMPEGVideo, 0.0, 6.0);
    // The cancel is in place before the call, and the exception has to reach the caller.
    CancelledTickler cancelled;
    EXPECT_THROW(FillChapterMenu(page, title, u"Film", &cancelled), CancelException);
}

// The thumbnail of a chapter's button is searched for near the chapter's time, and the distance to the
// picture chosen is kept; a button whose position the user chose, or that leads to another title, keeps its
// own.
TEST_F(ChapterMenusTest, ChapterThumbnailsKeepWhereTheirPictureWasFound) {
    const test::TempDir folder;
    // Black up to 2.2 seconds: the search from the chapter at 2 s finds its first picture one step on.
    const std::string film = test::CopyOfMedia(
        folder, "film.m2v",
        "-f lavfi -i testsrc=size=720x576:rate=25 -t 6 -vf \"drawbox=c=black:t=fill:enable='lt(t,2.2)'\" "
        "-c:v mpeg2video -b:v 6M -g 12 -f mpeg2video");
    CWinDecoders decoders;
    const SFEditor media =
        ImportSourceFile(root_, FileSpec(film), {}, SourceMediaImporter(decoders), Tickler(), kNoCompanions)
            .at(0);
    const PGCEditor page = AddPage();
    const PGCEditor title = AddTitle(3);
    // Title time and film time agree, since the segment starts at 0 in both: the chapters lie at
    // 0, 2 and 4 seconds of the film.
    title.AddTrack(ETrackType::Video)
        .InsertSegment(media.Name(), media.GetFirstVideoStreamID(), "Film", Stream::eStreamClassMPEGVideo,
                       0.0, 6.0);
    AddChapterButtons(title, page, 1, u"Film", true);
    const PGCEditor other = AddTitle(1);
    // Slot 4 leads to a different title, so an update for the first title must pass it by.
    SetButtonLink(other, other.GetEntryPoint(0), page, 4, true);

    // For slot 2 the film is still black at 2 s, and the next step of the search, about 0.33 s on,
    // lands past 2.2 s. Slot 3's chapter at 4 s has a picture at once, so its distance is 0.
    struct Row {
        std::uint32_t slot;
        bool user_edited;
        double stream_pos;  ///< After the update.
        bool drawn_again;
    } const rows[] = {
        {1, true, 7.0, false},  // the search from 0 s would have found a picture at 2.2 s
        {2, false, 0.33, true},
        {3, false, 0.0, true},
        {4, false, 7.0, false},
    };
    std::vector<std::uint32_t> notify_ids;
    for (const Row& row : rows) {
        const MenuCore::MenuItemEditor item = MenuTemplate::FindChapterLinkItem(page, row.slot);
        ASSERT_TRUE(item.IsValid()) << row.slot;
        // No search can produce 7.0 in a film of six seconds, so a value still at 7.0 means the
        // button was left alone.
        item.GetThumbLayer().SetStreamPos(7.0);
        item.GetThumbLayer().SetUserEditedSreamPos(row.user_edited);
        // Taken before the update, because a button that is drawn again raises its number by
        // exactly one.
        notify_ids.push_back(item.GetNotifyID());
    }
    UpdateChapterThumbnails(page, title, 1, true, Tickler());
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const MenuCore::MenuItemEditor item = MenuTemplate::FindChapterLinkItem(page, row.slot);
        // The tolerance is half a frame at 25 frames a second.
        EXPECT_NEAR(item.GetThumbLayer().GetStreamPos(), row.stream_pos, 0.02) << row.slot;
        EXPECT_EQ(item.GetThumbLayer().GetUserEditedSreamPos(), row.user_edited) << row.slot;
        EXPECT_EQ(item.GetNotifyID(), notify_ids[i] + (row.drawn_again ? 1 : 0)) << row.slot;
    }
}

}  // namespace
