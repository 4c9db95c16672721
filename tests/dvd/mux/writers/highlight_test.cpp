/*
 * Sets up a highlight through its editors, has WriteHLI serialize it and compares chosen byte
 * ranges with the expected hex. The fixture starts with two button groups and two buttons, and its
 * button actions come from a highlight track on a manager menu.
 */
#include <sstream>

#include "core/errors/mux_messages.h"
#include "dvd/mux/writers/highlight_builder.h"
#include "dvd/navigation/navigation_fixture.h"
#include "model/streams/highlight/hli_editor.h"
#include "schema/deduva/button_action.h"
#include "support/edited_tree.h"
#include "support/errors.h"
#include "support/files.h"

namespace {

using test::FromHex;

class BuiltHighlight : public NavigationTest {
protected:
    BuiltHighlight() {
        highlight_->SetNButtonGroups(2);
        highlight_->AddButton();
        highlight_->AddButton();
    }

    test::Bytes Write(std::size_t start, std::size_t count) const {
        std::ostringstream out;
        WriteHLI(plan_, *highlight_, pgc_, actions_, out);
        // The size holds however few buttons are set: 46 bytes, then 36 table entries of 18. It is
        // checked even when a test asks for no bytes.
        EXPECT_EQ(out.view().size(), 694u);
        const std::string_view part = out.view().substr(start, count);
        return {part.begin(), part.end()};
    }

    test::EditedTree<Stream::HLIEditor> highlight_;
    const PGCEditor pgc_ = AddManagerMenu(Entry::Yes);
    const ButtonActionArray actions_ = pgc_.AddTrack(ETrackType::Highlight).AddSegment().GetButtonActions();
};

TEST_F(BuiltHighlight, HoldsTheButtonsOfEachGroup) {
    highlight_->SetDuration(2);
    highlight_->SetSelectDuration(-1);
    highlight_->SetGroup2DisplayType(2);
    highlight_->GetButtonColor(1).GetActionContrast().SetColors({.back = 1, .pat = 2, .e1 = 3, .e2 = 4});
    const Stream::HLIButtonEditor button = highlight_->GetButton(1, 2);
    button.SetLeftPos(0x12);
    button.SetRightPos(0x234);
    button.SetTopPos(0x56);
    button.SetBottomPos(0x178);
    button.SetSelectionAction(true);
    button.SetUpperButton(2);
    button.SetLowerButton(3);
    button.SetLeftButton(40);
    const ComponentsEditor jump = actions_.Append().GetCommandArray().Append().GetComponents();
    jump.SetCommandType(eCommandType::GoTo);
    jump.SetOperation(eGoToOperation::Break);

    // The duration of 2 s is written in 90 kHz units, 180,000 or 0x2BF20, and a select duration of
    // -1 as all ones.
    EXPECT_EQ(Write(0, 30),
              FromHex("0000 00000000 0002BF20 FFFFFFFF 2020 00 02 02 00 00 00  00000000 00004321"));
    // With two groups each gets 18 entries, so this is where group 2 starts. Links to buttons 3
    // and 40, which don't exist, come out as 1, the button's own number, just as unset links do.
    EXPECT_EQ(Write(46 + 18 * 18, 36), FromHex("412234 456178 02010101 0002000000000000"
                                               "400000 000000 02020202 0000000000000000"));
}

TEST_F(BuiltHighlight, RefusesMoreButtonsThanTheTableHolds) {
    const test::CapturedDiagnostics silence;
    while (highlight_->GetButtonCount() < 18) highlight_->AddButton();
    EXPECT_NO_THROW(Write(0, 0));
    highlight_->AddButton();
    EXPECT_QK_X(Write(0, 0), msg::kTooManyButtons);
    // The button count drops first, so that the number of groups is all that is left to refuse.
    highlight_->SetButtonCount(1);
    highlight_->SetNButtonGroups(4);
    EXPECT_QK_X(Write(0, 0), msg::kTooManyButtonGroups);
}

}  // namespace
