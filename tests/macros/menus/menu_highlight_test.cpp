#include "core/errors/general_messages.h"
#include "core/errors/menu_messages.h"
#include "core/tree/av_tree.h"
#include "macros/menus/compiler/button_neighbours.h"
#include "macros/menus/menu_compiler_fixture.h"
#include "menus/model/color_info_editor.h"
#include "schema/deduva/button_action.h"
#include "streams/highlight/hli_params_editor.h"

namespace {

using Deduva::MenuCompiler;
using DisplayMode = MenuCompiler::DisplayMode;
using Stream::Arrow;
using Stream::HLIEditor;
using testing::ElementsAre;

struct Rows {
    std::uint32_t left, top, right, bottom;
    bool operator==(const Rows&) const = default;
};

Rows Place(const HLIEditor& highlight, std::uint32_t button, std::uint32_t group) {
    const Stream::HLIButtonEditor b = highlight.GetButton(button, group);
    return {b.GetLeftPos(), b.GetTopPos(), b.GetRightPos(), b.GetBottomPos()};
}

class MenuHighlightTest : public MenuCompilerFixture {
protected:
    /// Into a new highlight.
    bool Build(DisplayMode mode) {
        tree_ = std::make_unique<AVTreeHolder>("HLI");
        highlight_ = HLIEditor(EditorEmbryo::ForRoot(tree_->get()));
        return MenuCompiler(pgc_, menu_)
            .BuildHighlight(highlight_, true, nullptr, mode, false, MenuCompiler::TimingMode::MoveSegments);
    }

    HLIEditor StoredHighlight() {
        session_.SetStream(MenuCompiler::kHighlightStreamID);
        return session_.GetStream().ParamEditorAs<Stream::HLIParamsEditor>().GetFirstHLI();
    }

    std::vector<std::string> ActionNames() const {
        std::vector<std::string> names;
        for (const auto& action : Segment(ETrackType::Highlight).GetButtonActions())
            names.push_back(action.Name());
        return names;
    }

    std::unique_ptr<AVTreeHolder> tree_ = std::make_unique<AVTreeHolder>("HLI");
    HLIEditor highlight_{EditorEmbryo::ForRoot(tree_->get())};
};

TEST_F(MenuHighlightTest, NeighbourNamesGiveStoredButtonNumbersOrNothing) {
    const Item left = AddButton("left", 0, 100, 100, 50, 7);
    const Item right = AddButton("right", 200, 100, 100, 50, 9);
    right.GetHLILayer().SetLeftItem("left");
    right.GetHLILayer().SetUpItem("nobody");

    EXPECT_EQ(Deduva::GetLeftButtonNumber(menu_, right), 7u);
    EXPECT_EQ(Deduva::GetRightButtonNumber(menu_, right), 0u);  // "auto"
    EXPECT_EQ(Deduva::GetUpButtonNumber(menu_, right), 0u);
    EXPECT_EQ(Deduva::GetDownButtonNumber(menu_, left), 0u);
    EXPECT_EQ(Deduva::GetLeftButtonNumber(menu_, 2), 7u);
    EXPECT_EQ(Deduva::GetLeftButtonNumber(menu_, 99), 0u);
    EXPECT_EQ(Deduva::GetItemButtonNumber(menu_, "auto"), 0u);
}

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
    AddButton("b", c.x, c.y * 480 / frame_height, c.width, c.height * 480 / frame_height);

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
    for (int n = 0; n < 40; ++n) AddButton("b" + std::to_string(n), 18 * n, 100, 10, 10);
    menu_.GetMenuItem("b0").GetHLILayer().SetRightItem("b1");
    menu_.GetMenuItem("b0").GetHLILayer().SetLeftItem("b20");
    menu_.SetVorodo_ForcedSelectButtonName("b30");

    EXPECT_TRUE(Build(DisplayMode::Frame));
    EXPECT_EQ(highlight_.GetButtonCount(), 36u);
    EXPECT_EQ(highlight_.GetForceSelect(), 31u);

    const AVTreeHolder wide_tree("HLI");
    const HLIEditor wide(EditorEmbryo::ForRoot(wide_tree.get()));
    MenuCompiler(pgc_, menu_)
        .BuildHighlight(wide, false, nullptr, DisplayMode::Both, false,
                        MenuCompiler::TimingMode::MoveSegments);
    EXPECT_EQ(wide.GetButtonCount(), 18u);
    EXPECT_EQ(wide.GetButtonRightButton(1), 2u);
    EXPECT_EQ(wide.GetButton(1, 2).GetRightButton(), 2u);
    EXPECT_NE(wide.GetButtonLeftButton(1), 21u);  // the 21st is not written; routing chose another
    EXPECT_EQ(wide.GetForceSelect(), 0u);
}

TEST_F(MenuHighlightTest, LinksAndForcedButtonsUseTheNumbersOnTheDisc) {
    menu_.SetAutoRouteAllButtons(false);
    const Item first = AddButton("first", 100, 100, 100, 50, 5);
    const Item second = AddButton("second", 300, 100, 100, 50, 9);
    first.GetHLILayer().SetRightItem("second");
    second.GetHLILayer().SetLeftItem("first");
    second.GetHLILayer().SetAutoActivate(true);
    second.SetVorodo_Color_Group(1);
    menu_.SetVorodo_ForcedActivateButtonName("second");

    EXPECT_TRUE(Build(DisplayMode::Frame));
    EXPECT_EQ(highlight_.GetButtonRightButton(1), 2u);
    EXPECT_EQ(highlight_.GetButtonLeftButton(2), 1u);
    EXPECT_EQ(highlight_.GetForceActive(), 2u);
    EXPECT_EQ(highlight_.GetForceSelect(), 0u);
    EXPECT_TRUE(highlight_.GetButton(2, 1).GetSelectionAction());
    EXPECT_EQ(highlight_.GetButton(2, 1).GetButtonColor(), 2u);
    EXPECT_EQ(MenuCompiler::GetButtonNumber(menu_, "second"), 2u);
    EXPECT_EQ(MenuCompiler::GetButtonNumber(menu_, ""), 0u);
}

TEST_F(MenuHighlightTest, AutomaticRoutingLinksTwoButtonsToEachOther) {
    AddButton("first", 100, 100, 100, 50);
    AddButton("second", 300, 100, 100, 50);
    Build(DisplayMode::Frame);
    for (const Arrow arrow : Stream::kArrows) {
        EXPECT_EQ(highlight_.GetButtonLink(1, arrow), 2u);
        EXPECT_EQ(highlight_.GetButtonLink(2, arrow), 1u);
    }
}

TEST_F(MenuHighlightTest, TheHighlightsOfAHeldMenuNeverEnd) {
    AddButton("first", 100, 100, 100, 50);
    EXPECT_TRUE(Build(DisplayMode::Frame));
    EXPECT_EQ(highlight_.GetDuration(), -1.0);
    EXPECT_EQ(highlight_.GetSelectDuration(), -1.0);

    pgc_.GetEntryPoint(0).SetStillTime(0);
    Build(DisplayMode::Frame);
    EXPECT_EQ(highlight_.GetDuration(), 10.0);
}

TEST_F(MenuHighlightTest, ASecondEntryPointStartsTheHighlightsOnceHoweverOftenItIsCompiled) {
    AddButton("first", 100, 100, 100, 50);
    pgc_.GetEntryPoint(0).SetStillTime(0);
    const EntryPointEditor second = pgc_.InsertEntryPoint(1);
    second.SetPGCRelativeTime(4.0);
    second.SetEntryPointType(EPType::JumpPoint);

    for (int compile = 0; compile < 2; ++compile) {
        EXPECT_TRUE(Build(DisplayMode::Frame));
        for (const ETrackType type : {ETrackType::Highlight, ETrackType::Subpicture}) {
            EXPECT_EQ(Segment(type).GetPGCRelativeStartTime(), 4.0);
            EXPECT_EQ(Segment(type).GetPGCRelativePlayTime(), 6.0);
        }
        EXPECT_EQ(highlight_.GetTime(), 4.0);
        EXPECT_EQ(highlight_.GetDuration(), 6.0);
    }

    second.SetStillTime(EntryPointEditor::kInfiniteStill);
    Build(DisplayMode::Frame);
    EXPECT_EQ(highlight_.GetDuration(), -1.0);
    EXPECT_EQ(Segment(ETrackType::Highlight).GetPGCRelativePlayTime(), 6.0);
}

TEST_F(MenuHighlightTest, PersistenceTimesTheHighlightsOfAPreview) {
    AddButton("first", 100, 100, 100, 50);
    pgc_.InsertEntryPoint(1).SetPGCRelativeTime(2.0);
    menu_.SetVorodo_PersistanceTime(5.0);

    EXPECT_TRUE(MenuCompiler::MakeHighlight(pgc_, menu_, highlight_, nullptr, DisplayMode::Choose, true,
                                            MenuCompiler::TimingMode::SetTimes));
    const AVTreeHolder other("HLI");
    EXPECT_EQ(highlight_.GetTime(), 2.0);
    EXPECT_EQ(highlight_.GetDuration(), 7.0);
    EXPECT_EQ(highlight_.GetNButtonGroups(), 1u);

    EXPECT_FALSE(MenuCompiler::MakeHighlight(pgc_, menu_, HLIEditor(EditorEmbryo::ForRoot(other.get())),
                                             nullptr, DisplayMode::Choose, true,
                                             MenuCompiler::TimingMode::MoveSegments));
    EXPECT_EQ(Segment(ETrackType::Subpicture).GetPGCRelativeStartTime(), 2.0);
    EXPECT_EQ(Segment(ETrackType::Subpicture).GetPGCRelativePlayTime(), 3.0);
}

TEST_F(MenuHighlightTest, ColoursComeFromTheMenu) {
    AddButton("first", 100, 100, 100, 50);
    menu_.GetColorInfo().GetHLIButtonColor(2).GetActionColor().SetColors({1, 2, 3, 4});
    Build(DisplayMode::Frame);
    EXPECT_EQ(highlight_.GetActionColors(2), (Stream::PixelValues{1, 2, 3, 4}));
}

TEST_F(MenuHighlightTest, CompilingStoresTheHighlightAndTheButtonsActions) {
    menu_.SetAspectRatio(eAspectRatioType::Wide);
    AddButton("first", 100, 100, 100, 50);
    AddButton("second", 300, 100, 100, 50);
    Segment(ETrackType::Highlight).GetButtonActions().Append("stale");

    MenuCompiler(pgc_, menu_).CompileHighlight();
    const HLIEditor stored = StoredHighlight();
    EXPECT_EQ(stored.GetButtonCount(), 2u);
    EXPECT_EQ(stored.GetNButtonGroups(), 2u);
    EXPECT_EQ(session_.GetStream().Name(), "HLI_" + pgc_.Name() + "_" + entry_.Name() + "1.hli");
    EXPECT_EQ(pgc_.GetFirstHLITrack().GetDecodingStreamType(), EDecodeStreamType::Wide);
    EXPECT_THAT(ActionNames(), ElementsAre("first", "second"));
    const CommandArray commands = Segment(ETrackType::Highlight).GetButtonActions()[1].GetCommandArray();
    EXPECT_EQ(commands.Size(), 1u);
    EXPECT_EQ(GetFirstJumpDestination(commands).entry_point, "second");
}

TEST_F(MenuHighlightTest, DeletingTheLastButtonLeavesNoneLiveOnTheDisc) {
    AddButton("first", 100, 100, 100, 50);
    MenuCompiler(pgc_, menu_).CompileHighlight();
    menu_.DeleteMenuItem(1);

    MenuCompiler(pgc_, menu_).CompileHighlight();
    EXPECT_EQ(StoredHighlight().GetButtonCount(), 0u);
    EXPECT_EQ(StoredHighlight().GetNNumericalSelectButtons(), 0u);
    EXPECT_THAT(ActionNames(), ElementsAre());
}

TEST_F(MenuHighlightTest, AMenuWithoutAHighlightTrackIsNotInitialized) {
    pgc_.GetTrackArray().Delete(pgc_.GetFirstHLITrack().Name());
    AddButton("first", 100, 100, 100, 50);
    EXPECT_QK_X(MenuCompiler(pgc_, menu_).CompileHighlight(), msg::kNotInitialized);
}

}  // namespace
