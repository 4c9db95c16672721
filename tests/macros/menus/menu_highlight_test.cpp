/*
 * Turns the buttons of a menu into highlight data and checks their places, links, colours, times
 * and commands, both in the tree and in the file that goes to disc. Some tests build into a tree
 * of their own; others compile, which stores the highlight in the session and the actions on the
 * highlight segment. Two kinds of number meet here: the one stored with a menu item, and the
 * position from 1 that the button gets on the disc. Wide menus carry a second group with the same
 * buttons squeezed for a letterboxed picture. The file is read back with libdvdread, so that the
 * layout is judged by an independent reader.
 */
#include <array>

#include <dvdread/nav_read.h>

#include "core/errors/general_messages.h"
#include "core/errors/menu_messages.h"
#include "core/tree/av_tree.h"
#include "macros/menus/compiler/button_neighbours.h"
#include "macros/menus/menu_compiler_fixture.h"
#include "macros/project/project_folders.h"
#include "model/menus/model/color_info_editor.h"
#include "model/streams/highlight/hli_params_editor.h"
#include "schema/deduva/button_action.h"
#include "sessions/estreams/dvd_stream.h"

namespace {

using Deduva::MenuCompiler;
using DisplayMode = MenuCompiler::DisplayMode;
using Stream::Arrow;
using Stream::HLIEditor;
using testing::ElementsAre;

// A button's four edges in pixels of the frame, in the order the cases below list them.
struct Rows {
    std::uint32_t left, top, right, bottom;
    bool operator==(const Rows&) const = default;
};

// Buttons and groups both count from 1; group 2 holds the letterbox places.
Rows Place(const HLIEditor& highlight, std::uint32_t button, std::uint32_t group) {
    const Stream::HLIButtonEditor b = highlight.GetButton(button, group);
    return {b.GetLeftPos(), b.GetTopPos(), b.GetRightPos(), b.GetBottomPos()};
}

class MenuHighlightTest : public MenuCompilerFixture {
protected:
    /// Into a new highlight.
    bool Build(DisplayMode mode) {
        // A new tree for each build keeps values of an earlier one from showing through. The
        // editor is pointed at it straight away, because replacing the holder destroys the old
        // one.
        tree_ = std::make_unique<AVTreeHolder>("HLI");
        highlight_ = HLIEditor(EditorEmbryo::ForRoot(tree_->get()));
        return MenuCompiler(pgc_, menu_)
            .BuildHighlight(highlight_, true, nullptr, mode, false, MenuCompiler::TimingMode::MoveSegments);
    }

    HLIEditor StoredHighlight() {
        // This leaves the session on the highlight stream, and tests that call GetStream()
        // afterwards depend on that.
        session_.SetStream(MenuCompiler::kHighlightStreamID);
        return session_.GetStream().ParamEditorAs<Stream::HLIParamsEditor>().GetFirstHLI();
    }

    std::vector<std::string> ActionNames() const {
        std::vector<std::string> names;
        for (const auto& action : Segment(ETrackType::Highlight).GetButtonActions())
            names.push_back(action.Name());
        return names;
    }

    // Declared before the editor, whose initialiser already needs the tree.
    std::unique_ptr<AVTreeHolder> tree_ = std::make_unique<AVTreeHolder>("HLI");
    HLIEditor highlight_{EditorEmbryo::ForRoot(tree_->get())};
};

TEST_F(MenuHighlightTest, NeighbourNamesGiveStoredButtonNumbersOrNothing) {
    // The numbers 7 and 9 differ from the positions 1 and 2, so the results show which of the two
    // is returned.
    const Item left = AddButton("left", 0, 100, 100, 50, 7);
    const Item right = AddButton("right", 200, 100, 100, 50, 9);
    right.GetHLILayer().SetLeftItem("left");
    right.GetHLILayer().SetUpItem("nobody");

    EXPECT_EQ(Deduva::GetLeftButtonNumber(menu_, right), 7u);
    EXPECT_EQ(Deduva::GetRightButtonNumber(menu_, right), 0u);  // "auto"
    // No item is called "nobody", and a name that leads nowhere gives 0.
    EXPECT_EQ(Deduva::GetUpButtonNumber(menu_, right), 0u);
    EXPECT_EQ(Deduva::GetDownButtonNumber(menu_, left), 0u);
    // The plain number is the item's position in the menu, not its stored number: 2 means "right",
    // although that stores 9.
    EXPECT_EQ(Deduva::GetLeftButtonNumber(menu_, 2), 7u);
    EXPECT_EQ(Deduva::GetLeftButtonNumber(menu_, 99), 0u);
    EXPECT_EQ(Deduva::GetItemButtonNumber(menu_, "auto"), 0u);
}

// One button in the pixels of its own frame, 480 or 576 rows high, and the edges expected for it.
struct PlaceCase {
    const char* what;
    double x, y, width, height;
    bool ntsc;
    bool wide;
    Rows frame;
    Rows letterbox;  ///< Of a wide menu.
};

class ButtonPlaceTest : public MenuHighlightTest, public testing::WithParamInterface<PlaceCase> {};

TEST_P(ButtonPlaceTest, ButtonsStayInsideTheShownFrame) {
    const PlaceCase& c = GetParam();
    project_->GetZROverview().SetIsNTSC(c.ntsc);
    const double frame_height = c.ntsc ? 480 : 576;
    // AddButton divides by 480 rows, so rows of a 576-row frame are scaled first: 288 becomes 240,
    // which is stored as 0.5, the middle of either frame.
    AddButton("b", c.x, c.y * 480 / frame_height, c.width, c.height * 480 / frame_height);

    // This calls the placing step alone, without timing, links or forced buttons being checked.
    MenuCompiler(pgc_, menu_)
        .BuildButtons(highlight_, c.ntsc, c.wide ? DisplayMode::Both : DisplayMode::Frame);
    ASSERT_EQ(highlight_.GetButtonCount(), 1u);
    EXPECT_EQ(Place(highlight_, 1, 1), c.frame);
    if (c.wide) {
        EXPECT_EQ(highlight_.GetNButtonGroups(), 2u);
        EXPECT_EQ(highlight_.GetGroup2DisplayType(), 2u);
        EXPECT_EQ(Place(highlight_, 1, 2), c.letterbox);
    }
}

// Edges are held within columns 0 to 719 and rows 2 to 479, or 575 for PAL: a right edge at 750
// becomes 719, and a button wholly outside shrinks to the last two columns and rows. Letterbox
// rows are an eighth of the height plus three quarters of the row: 200 becomes 60 + 150 = 210, and
// in PAL 575 becomes 72 + 431.25, cut to 503.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonPlaceTest,
    testing::Values(
        PlaceCase{"top", 100, 0, 100, 50, true, false, {100, 2, 200, 50}, {}},
        PlaceCase{"bottom", 100, 430, 100, 50, true, false, {100, 430, 200, 479}, {}},
        PlaceCase{"wide", 100, 100, 100, 100, true, true, {100, 100, 200, 200}, {100, 135, 200, 210}},
        PlaceCase{"pal_wide", 0, 288, 720, 288, false, true, {0, 288, 719, 575}, {0, 288, 719, 503}},
        PlaceCase{"left", -20, 100, 50, 50, true, false, {0, 100, 30, 150}, {}},
        PlaceCase{"right", 700, 100, 50, 50, true, false, {700, 100, 719, 150}, {}},
        PlaceCase{"outside", 800, 500, 40, 40, true, false, {718, 478, 719, 479}, {}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(MenuHighlightTest, AtMost36ButtonsAnd18InTwoGroupsAreWrittenAndNothingLinksToTheRest) {
    menu_.SetAutoRouteAllButtons(false);
    // The buttons get numbers 1 to 40, one more than in their names: "b20" is 21 and "b30" is 31.
    for (int n = 0; n < 40; ++n) AddButton("b" + std::to_string(n), 18 * n, 100, 10, 10);
    menu_.GetMenuItem("b0").GetHLILayer().SetRightItem("b1");
    menu_.GetMenuItem("b0").GetHLILayer().SetLeftItem("b20");
    menu_.SetVorodo_ForcedSelectButtonName("b30");

    EXPECT_TRUE(Build(DisplayMode::Frame));
    EXPECT_EQ(highlight_.GetButtonCount(), 36u);
    // Number 31 is among the 36 written, so it can be selected by force.
    EXPECT_EQ(highlight_.GetForceSelect(), 31u);

    // A tree of its own keeps this second highlight apart from the one built before.
    const AVTreeHolder wide_tree("HLI");
    const HLIEditor wide(EditorEmbryo::ForRoot(wide_tree.get()));
    MenuCompiler(pgc_, menu_)
        .BuildHighlight(wide, false, nullptr, DisplayMode::Both, false,
                        MenuCompiler::TimingMode::MoveSegments);
    // Two groups share the 36 places, which leaves 18 buttons for each.
    EXPECT_EQ(wide.GetButtonCount(), 18u);
    EXPECT_EQ(wide.GetButtonRightButton(1), 2u);
    // Links are written to both groups alike.
    EXPECT_EQ(wide.GetButton(1, 2).GetRightButton(), 2u);
    EXPECT_NE(wide.GetButtonLeftButton(1), 21u);  // the 21st is not written; routing chose another
    // Number 31 is past the 18 written, so no button is forced.
    EXPECT_EQ(wide.GetForceSelect(), 0u);
}

TEST_F(MenuHighlightTest, LinksAndForcedButtonsUseTheNumbersOnTheDisc) {
    menu_.SetAutoRouteAllButtons(false);
    // Stored numbers 5 and 9 become 1 and 2 on the disc, and all links and forced numbers below
    // must use the latter.
    const Item first = AddButton("first", 100, 100, 100, 50, 5);
    const Item second = AddButton("second", 300, 100, 100, 50, 9);
    first.GetHLILayer().SetRightItem("second");
    second.GetHLILayer().SetLeftItem("first");
    second.GetHLILayer().SetAutoActivate(true);
    // Colour groups count from 0 in the menu and from 1 in the highlight, so 1 is read back as 2.
    second.SetVorodo_Color_Group(1);
    menu_.SetVorodo_ForcedActivateButtonName("second");

    EXPECT_TRUE(Build(DisplayMode::Frame));
    EXPECT_EQ(highlight_.GetButtonRightButton(1), 2u);
    EXPECT_EQ(highlight_.GetButtonLeftButton(2), 1u);
    EXPECT_EQ(highlight_.GetForceActive(), 2u);
    EXPECT_EQ(highlight_.GetForceSelect(), 0u);
    EXPECT_TRUE(highlight_.GetButton(2, 1).GetSelectionAction());
    EXPECT_EQ(highlight_.GetButton(2, 1).GetButtonColor(), 2u);
    // The lookup by name gives the position on the disc, not the stored 9.
    EXPECT_EQ(MenuCompiler::GetButtonNumber(menu_, "second"), 2u);
    EXPECT_EQ(MenuCompiler::GetButtonNumber(menu_, ""), 0u);
}

TEST_F(MenuHighlightTest, AutomaticRoutingLinksTwoButtonsToEachOther) {
    AddButton("first", 100, 100, 100, 50);
    AddButton("second", 300, 100, 100, 50);
    Build(DisplayMode::Frame);
    // With just two buttons, even up and down lead to the other one, although they stand side by
    // side.
    for (const Arrow arrow : Stream::kArrows) {
        EXPECT_EQ(highlight_.GetButtonLink(1, arrow), 2u);
        EXPECT_EQ(highlight_.GetButtonLink(2, arrow), 1u);
    }
}

TEST_F(MenuHighlightTest, TheHighlightsOfAHeldMenuNeverEnd) {
    AddButton("first", 100, 100, 100, 50);
    EXPECT_TRUE(Build(DisplayMode::Frame));
    // A duration of -1 stands for no end, which the infinite still of the fixture's entry point
    // calls for.
    EXPECT_EQ(highlight_.GetDuration(), -1.0);
    EXPECT_EQ(highlight_.GetSelectDuration(), -1.0);

    pgc_.GetEntryPoint(0).SetStillTime(0);
    Build(DisplayMode::Frame);
    // Without the still, the highlight lasts as long as the ten-second segment.
    EXPECT_EQ(highlight_.GetDuration(), 10.0);
}

TEST_F(MenuHighlightTest, ASecondEntryPointStartsTheHighlightsOnceHoweverOftenItIsCompiled) {
    AddButton("first", 100, 100, 100, 50);
    pgc_.GetEntryPoint(0).SetStillTime(0);
    const EntryPointEditor second = pgc_.InsertEntryPoint(1);
    second.SetPGCRelativeTime(4.0);
    second.SetEntryPointType(EPType::JumpPoint);

    // The second round starts from segments that were already moved. Taking the 4 seconds off
    // again would leave 2 instead of 6.
    for (int compile = 0; compile < 2; ++compile) {
        EXPECT_TRUE(Build(DisplayMode::Frame));
        for (const ETrackType type : {ETrackType::Highlight, ETrackType::Subpicture}) {
            EXPECT_EQ(Segment(type).GetPGCRelativeStartTime(), 4.0);
            EXPECT_EQ(Segment(type).GetPGCRelativePlayTime(), 6.0);
        }
        EXPECT_EQ(highlight_.GetTime(), 4.0);
        EXPECT_EQ(highlight_.GetDuration(), 6.0);
    }

    // Holding the picture at the later entry point makes the highlight endless, but the segment
    // keeps its real length of 6.
    second.SetStillTime(EntryPointEditor::kInfiniteStill);
    Build(DisplayMode::Frame);
    EXPECT_EQ(highlight_.GetDuration(), -1.0);
    EXPECT_EQ(Segment(ETrackType::Highlight).GetPGCRelativePlayTime(), 6.0);
}

TEST_F(MenuHighlightTest, PersistenceTimesTheHighlightsOfAPreview) {
    AddButton("first", 100, 100, 100, 50);
    pgc_.InsertEntryPoint(1).SetPGCRelativeTime(2.0);
    menu_.SetVorodo_PersistanceTime(5.0);

    // In this timing mode the times are set in the highlight itself: it starts at the second entry
    // point.
    EXPECT_TRUE(MenuCompiler::MakeHighlight(pgc_, menu_, highlight_, nullptr, DisplayMode::Choose, true,
                                            MenuCompiler::TimingMode::SetTimes));
    const AVTreeHolder other("HLI");
    EXPECT_EQ(highlight_.GetTime(), 2.0);
    // The entry point's 2 seconds and the persistence of 5 add up to 7.
    EXPECT_EQ(highlight_.GetDuration(), 7.0);
    // The choice falls on a single group here, as the menu is not wide.
    EXPECT_EQ(highlight_.GetNButtonGroups(), 1u);

    EXPECT_FALSE(MenuCompiler::MakeHighlight(pgc_, menu_, HLIEditor(EditorEmbryo::ForRoot(other.get())),
                                             nullptr, DisplayMode::Choose, true,
                                             MenuCompiler::TimingMode::MoveSegments));
    EXPECT_EQ(Segment(ETrackType::Subpicture).GetPGCRelativeStartTime(), 2.0);
    // From 2 seconds on, 3 more bring the segment to an end at 5, the persistence time.
    EXPECT_EQ(Segment(ETrackType::Subpicture).GetPGCRelativePlayTime(), 3.0);
}

TEST_F(MenuHighlightTest, ColoursComeFromTheMenu) {
    AddButton("first", 100, 100, 100, 50);
    // Sets count from 1 on both sides: what is stored in set 2 is read back from set 2.
    menu_.GetColorInfo().GetHLIButtonColor(2).GetActionColor().SetColors({1, 2, 3, 4});
    Build(DisplayMode::Frame);
    EXPECT_EQ(highlight_.GetActionColors(2), (Stream::PixelValues{1, 2, 3, 4}));
}

TEST_F(MenuHighlightTest, CompilingStoresTheHighlightAndTheButtonsActions) {
    menu_.SetAspectRatio(eAspectRatioType::Wide);
    AddButton("first", 100, 100, 100, 50);
    AddButton("second", 300, 100, 100, 50);
    // An action left over from earlier has to disappear, or the list would no longer match the
    // buttons.
    Segment(ETrackType::Highlight).GetButtonActions().Append("stale");

    MenuCompiler(pgc_, menu_).CompileHighlight();
    const HLIEditor stored = StoredHighlight();
    EXPECT_EQ(stored.GetButtonCount(), 2u);
    EXPECT_EQ(stored.GetNButtonGroups(), 2u);
    EXPECT_EQ(session_.GetStream().Name(), "HLI_" + pgc_.Name() + "_" + entry_.Name() + "1.hli");
    // A highlight with both groups marks its track as wide.
    EXPECT_EQ(pgc_.GetFirstHLITrack().GetDecodingStreamType(), EDecodeStreamType::Wide);
    EXPECT_THAT(ActionNames(), ElementsAre("first", "second"));
    // Actions are indexed from 0 and follow the order of the buttons, so this one belongs to
    // "second".
    const CommandArray commands = Segment(ETrackType::Highlight).GetButtonActions()[1].GetCommandArray();
    EXPECT_EQ(commands.Size(), 1u);
    EXPECT_EQ(GetFirstJumpDestination(commands).entry_point, "second");
}

// Read by a reader of discs, as the highlight of a navigation pack, which begins 96 bytes into it.
pci_t ReadAsNavigationPack(std::span<const std::uint8_t, 694> highlight) {
    // The highlight fills bytes 96 to 789, and everything around it stays zero.
    std::array<std::uint8_t, 980> navigation{};
    std::ranges::copy(highlight, navigation.begin() + 96);
    pci_t pci{};
    // The reader unpacks the big-endian bytes and bit fields into a structure with values in host
    // order.
    navRead_PCI(&pci, navigation.data());
    return pci;
}

TEST_F(MenuHighlightTest, TheHighlightFileHoldsTheHighlightAsANavigationPackCarriesItWithoutCommands) {
    menu_.SetAspectRatio(eAspectRatioType::Wide);
    // The sixteen values differ from one another and each fits four bits, so any two that change
    // places show up in the words compared below.
    const Stream::HLIButtonColorEditor set2 = menu_.GetColorInfo().GetHLIButtonColor(2);
    set2.GetSelectionColor().SetColors({.back = 1, .pat = 2, .e1 = 3, .e2 = 4});
    set2.GetSelectionContrast().SetColors({.back = 5, .pat = 6, .e1 = 7, .e2 = 8});
    set2.GetActionColor().SetColors({.back = 9, .pat = 10, .e1 = 11, .e2 = 12});
    set2.GetActionContrast().SetColors({.back = 13, .pat = 14, .e1 = 15, .e2 = 0});
    const Item first = AddButton("first", 100, 100, 100, 50);
    // Group 1 of the menu is set 2 on the disc, the one filled above.
    first.SetVorodo_Color_Group(1);
    first.GetHLILayer().SetAutoActivate(true);
    AddButton("second", 300, 260, 200, 100);
    menu_.SetVorodo_ForcedSelectButtonName("second");
    // A finite end is needed here, since the end times are compared as numbers.
    pgc_.GetEntryPoint(0).SetStillTime(0);
    const EntryPointEditor later = pgc_.InsertEntryPoint(1);
    later.SetPGCRelativeTime(4.0);
    later.SetEntryPointType(EPType::JumpPoint);

    MenuCompiler(pgc_, menu_).CompileHighlight();
    // The session has to be on the highlight stream before its file can be asked for.
    session_.SetStream(MenuCompiler::kHighlightStreamID);
    const DVDStream stream = session_.GetStream();
    const FileSpec file(stream.GetFilePath());
    EXPECT_EQ(file, ZREditorMacros::GetMenusDirectory(*project_).Lookup(stream.Name()));
    // General information and colours take 46 bytes and 36 buttons take 18 each: 46 + 648 = 694.
    ASSERT_EQ(file.FileSize(), 694);
    std::array<std::uint8_t, 694> bytes{};
    stream.Read(bytes, 0);

    // The reader's records are packed: each field is copied out before it is compared.
    const hli_t hli = ReadAsNavigationPack(bytes).hli;
    const hl_gi_t& general = hli.hl_gi;
    EXPECT_EQ(+general.hli_ss, 0);
    // Times on the disc count 90,000 ticks to the second, so a start at 4 seconds is 360,000.
    EXPECT_EQ(+general.hli_s_ptm, 4u * 90'000);
    EXPECT_EQ(+general.hli_e_ptm, 6u * 90'000);
    EXPECT_EQ(+general.btn_se_e_ptm, 6u * 90'000);
    EXPECT_EQ(+general.btngr_ns, 2);
    EXPECT_EQ(+general.btngr1_dsp_ty, 1);
    EXPECT_EQ(+general.btngr2_dsp_ty, 2);
    EXPECT_EQ(+general.btngr3_dsp_ty, 0);
    EXPECT_EQ(+general.btn_ofn, 0);
    // The count is for one group: two buttons, although four entries are written.
    EXPECT_EQ(+general.btn_ns, 2);
    EXPECT_EQ(+general.nsl_btn_ns, 2);
    EXPECT_EQ(+general.fosl_btnn, 2);
    EXPECT_EQ(+general.foac_btnn, 0);
    // Emphasis 2, emphasis 1, pattern and background: the colours, then the contrasts.
    EXPECT_EQ(+hli.btn_colit.btn_coli[1][0], 0x43218765u);
    // The first index is set 2 and the second the action state: colours 9 to 12 read backwards are
    // CBA9, and contrasts 13, 14, 15 and 0 are 0FED.
    EXPECT_EQ(+hli.btn_colit.btn_coli[1][1], 0xCBA90FEDu);

    // Plain unsigned copies of the reader's packed fields, so that a whole button can be compared
    // at once.
    struct Button {
        unsigned colors, x_start, x_end, y_start, y_end, auto_action, up, down, left, right;
        bool operator==(const Button&) const = default;
    };
    // The frame's buttons, then the same in the rows of a letterboxed picture.
    const std::pair<std::size_t, Button> expected[] = {
        {0, {2, 100, 200, 100, 150, 1, 2, 2, 2, 2}},
        {1, {1, 300, 500, 260, 360, 0, 1, 1, 1, 1}},
        {18, {2, 100, 200, 135, 172, 1, 2, 2, 2, 2}},
        {19, {1, 300, 500, 255, 330, 0, 1, 1, 1, 1}},
    };
    // The second group begins at entry 18 whatever the number of buttons. Its columns are those of
    // the first, and its rows are squeezed: 100 becomes 60 + 75 = 135, and 150 becomes 172.5, cut
    // to 172.
    for (const auto& [index, button] : expected) {
        SCOPED_TRACE(index);
        const btni_t& b = hli.btnit[index];
        EXPECT_TRUE((Button{b.btn_coln, b.x_start, b.x_end, b.y_start, b.y_end, b.auto_action_mode, b.up,
                            b.down, b.left, b.right} == button));
        // The last 8 of a button's 18 bytes hold its command. They stay zero in the file, while
        // the commands themselves are kept as actions on the segment.
        EXPECT_THAT(std::span(bytes).subspan(46 + 18 * index + 10, 8), testing::Each(0));
    }
    // Entries 2 to 17 of the first group are unused and must be zero, or a player could take them
    // for buttons.
    EXPECT_THAT(std::span(bytes).subspan(46 + 2 * 18, 16 * 18), testing::Each(0));
    // The same goes for all that follows the second group's two buttons, up to the end of the
    // file.
    EXPECT_THAT(std::span(bytes).subspan(46 + 20 * 18), testing::Each(0));
}

TEST_F(MenuHighlightTest, DeletingTheLastButtonLeavesNoneLiveOnTheDisc) {
    AddButton("first", 100, 100, 100, 50);
    // The first run stores a button, so the second has something to clear.
    MenuCompiler(pgc_, menu_).CompileHighlight();
    // Items count from 1 here, so this removes the only one.
    menu_.DeleteMenuItem(1);

    MenuCompiler(pgc_, menu_).CompileHighlight();
    EXPECT_EQ(StoredHighlight().GetButtonCount(), 0u);
    EXPECT_EQ(StoredHighlight().GetNNumericalSelectButtons(), 0u);
    EXPECT_THAT(ActionNames(), ElementsAre());
    // The session still stands on the highlight stream, where StoredHighlight() put it.
    const test::Bytes file = test::ReadFile(session_.GetStream().GetFilePath());
    ASSERT_EQ(file.size(), 694u);
    const hl_gi_t general = ReadAsNavigationPack(std::span(file).first<694>()).hli.hl_gi;
    EXPECT_EQ(+general.btn_ns, 0);
    EXPECT_EQ(+general.nsl_btn_ns, 0);
    // With no buttons left, the whole button table after the first 46 bytes is zero, with nothing
    // of the earlier run in it.
    EXPECT_THAT(std::span(file).subspan(46), testing::Each(0));
}

TEST_F(MenuHighlightTest, AMenuWithoutAHighlightTrackIsNotInitialized) {
    // The button is there and valid; the missing track alone makes the call throw.
    pgc_.GetTrackArray().Delete(pgc_.GetFirstHLITrack().Name());
    AddButton("first", 100, 100, 100, 50);
    EXPECT_QK_X(MenuCompiler(pgc_, menu_).CompileHighlight(), msg::kNotInitialized);
}

}  // namespace
