/*
 * Builds small highlight and subpicture trees in memory and checks what the editors derive from
 * them. The routing tests lay buttons out as rectangles, let the router fill in the arrow links
 * and compare these as strings with one digit per arrow. Button and group numbers count from 1,
 * and a link of 0 leads nowhere. The number of groups has to be set before buttons are added,
 * because a new button goes to the groups then in use.
 */
#include <gmock/gmock.h>

#include "core/util/geometry.h"
#include "model/streams/highlight/hli_params_editor.h"
#include "model/streams/highlight/route_buttons.h"
#include "model/streams/subpicture/spu_params_editor.h"
#include "support/edited_tree.h"

namespace Stream {
namespace {

// Positions are written to group 1 alone, although the buttons exist in the other groups too. The
// routing test expects equal links in groups 1 to 3, so routing must not need the positions
// repeated.
void AddButtons(const HLIEditor& highlight, const std::vector<PiRect>& layout) {
    highlight.SetNButtonGroups(HLIEditor::kMaxGroups);
    for (const PiRect& rect : layout) {
        highlight.AddButton();
        const HLIButtonEditor button = highlight.GetButton(highlight.GetButtonCount(), 1);
        button.SetLeftPos(rect.Left());
        button.SetTopPos(rect.Top());
        button.SetRightPos(rect.Right());
        button.SetBottomPos(rect.Bottom());
    }
}

/// For each button, where up, down, left and right lead.
std::string Links(const HLIEditor& highlight, std::uint32_t group) {
    std::string text;
    for (const HLIButtonEditor& button : highlight.GetButtonArray(group)) {
        if (!text.empty()) text += ' ';
        // Numbers are joined without a separator, so a layout has to stay below ten buttons.
        // "1132" reads as up 1, down 1, left 3, right 2.
        for (const Arrow arrow : kArrows) text += std::to_string(GetLink(button, arrow));
    }
    return text;
}

// Cells repeat every 100 units and are 90 wide, which leaves a gap of 10 between neighbours. With
// two rows the height is 190, so the cell lies beside both row 0 and row 1.
PiRect Cell(int column, int row, int rows = 1) {
    return {PiPoint{column * 100, row * 100}, PiSize(90, rows * 100 - 10)};
}

TEST(RouteButtons, LinksEveryGroupByRowsAndColumns) {
    const struct {
        const char* name;
        std::vector<PiRect> layout;
        bool wrap;
        const char* links;
    } cases[] = {
        {"one", {Cell(0, 0)}, true, "0000"},
        {"two", {Cell(0, 0), Cell(0, 1)}, false, "2222 1111"},
        {"row", {Cell(0, 0), Cell(1, 0), Cell(2, 0)}, true, "1132 2213 3321"},
        {"column", {Cell(0, 0), Cell(0, 1), Cell(0, 2)}, true, "3202 1313 2120"},
        {"grid", {Cell(0, 0), Cell(1, 0), Cell(0, 1), Cell(1, 1)}, true, "3322 4411 1144 2233"},
        {"shuffled grid", {Cell(1, 1), Cell(0, 0), Cell(1, 0), Cell(0, 1)}, false, "3040 0403 0120 2001"},
        {"ragged", {Cell(0, 0), Cell(1, 0), Cell(2, 0), Cell(2, 1)}, true, "4432 4413 4421 3330"},
        {"tall beside two", {Cell(0, 0, 2), Cell(1, 0), Cell(1, 1)}, false, "0002 0310 2010"},
        {"pile", {{0, 20, 90, 99}, {0, 0, 90, 99}, {0, 10, 90, 99}}, false, "3000 0300 2100"},
        {"no area", {{}, {}, {}}, false, "0200 1300 2000"},
    };
    // Overlapping buttons are ordered by their top edge: in the pile the tops 20, 0 and 10 give
    // the order 2, 3, 1, hence "3000 0300 2100". Buttons without area follow their numbers.
    for (const auto& [name, layout, wrap, links] : cases) {
        const test::EditedTree<HLIEditor> highlight;
        AddButtons(*highlight, layout);
        RouteButtons(*highlight, wrap, 720, 480);
        for (const std::uint32_t group : {1, 2, 3})
            EXPECT_EQ(Links(*highlight, group), links) << name << group;
    }
}

TEST(RouteButtons, KeepsLinksThatAreSet) {
    const test::EditedTree<HLIEditor> highlight;
    AddButtons(*highlight, {Cell(0, 0), Cell(1, 0), Cell(2, 0)});
    highlight->SetButtonRightButton(1, 3);
    // A link from a button to itself counts as set and must survive, here in group 2 alone. The
    // link set before it shows in both groups: each string starts with 0003, where routing would
    // have chosen 0002.
    highlight->GetButton(2, 2).SetLeftButton(2);
    Deduva::GetRouteButtonsFunctionPtr()(*highlight, false, 720, 480);

    EXPECT_EQ(Links(*highlight, 1), "0003 0013 0020");
    EXPECT_EQ(Links(*highlight, 2), "0003 0023 0020");
}

TEST(Highlight, ButtonsGoToTheGroupsInUseUnderNewNames) {
    const test::EditedTree<HLIEditor> highlight;
    highlight->SetNButtonGroups(2);
    highlight->AddButton("play");
    EXPECT_THROW(highlight->AddButton("play"), std::runtime_error);

    // The rejected duplicate must leave nothing behind, so the count is still 1.
    EXPECT_EQ(highlight->GetNNumericalSelectButtons(), 1U);
    EXPECT_EQ(highlight->GetButton(1, 2).Name(), "play");
    EXPECT_TRUE(highlight->GetButtonArray(3).Empty());
    EXPECT_ANY_THROW(highlight->GetButton(0, 1));
    EXPECT_ANY_THROW(highlight->GetActionColors(4));
}

TEST(Highlight, IsFoundUpToTwoFieldsAfterItsTime) {
    const test::EditedTree<HLIParamsEditor> params;
    params->GetFirstHLI().GetButtonColor(2).GetActionContrast().SetColors({1, 2, 3, 4});

    EXPECT_EQ(params->GetHLIAt(0.03).GetActionContrasts(2), (PixelValues{1, 2, 3, 4}));
    EXPECT_FALSE(params->GetHLIAt(0.04).IsValid());
}

TEST(Subpicture, SizeFollowsItsCommandsAndItsStopSequence) {
    const test::EditedTree<SPUParamsEditor> subpicture;
    subpicture->SetPXD_Size(1000);
    const DataEditor start = subpicture->GetSPUTrack().AddData();
    // A sequence without commands already takes 5 bytes: four for its time and the offset of the
    // next one, and one for the end command.
    EXPECT_EQ(start.GetSequenceSize(), 5U);
    start.SetDisplayStatus(DisplayStatus::ForcedStart);
    start.SetColor({1, 2, 3, 4});
    start.SetContrast({0, 15, 15, 15});
    // The order is top, left, bottom, right, which is why the bottom reads back as 109.
    start.SetDispArea({10, 20, 109, 219});
    start.SetTopLine(0);
    EXPECT_EQ(start.GetDisplayArea().GetBottom(), 109U);
    EXPECT_THROW(start.SetDispStatus(3), std::range_error);

    subpicture->AddData(2);
    subpicture->AddData(3);
    EXPECT_EQ(subpicture->GetData(2.5).GetDisplayStatus(), DisplayStatus::Stop);
    // The commands add 1 + 3 + 3 + 7 + 5 bytes to the empty 5, which makes 24. With the 4-byte
    // unit header and 1000 bytes of pixel data that is 1028, and the stop sequence adds 6 more.
    EXPECT_EQ(subpicture->GetUnitSize(false), 1028U);
    EXPECT_EQ(subpicture->GetUnitSize(true), 1034U);
    subpicture->AddData(0);
    EXPECT_EQ(subpicture->GetUnitSize(true), 1028U);
}

}  // namespace
}  // namespace Stream
