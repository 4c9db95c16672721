/*
 * Builds a disc that opens on a still menu, then takes the preview and libdvdnav through the same
 * button presses and checks that both stand at the same place. The fixture authors the project;
 * the test builds the image from it and loads the preview from the same root. A compared step
 * gives each player its key and then plays it on, the preview with On() and the judge with
 * NextCellAndNavPack(), because a sample describes the place reached after the jump.
 */
#include <gmock/gmock.h>

#include "core/tree/av_tree.h"
#include "dvd/navigation/commands/command_makers.h"
#include "macros/navigation/first_play.h"
#include "macros/pgc/move_pgc.h"
#include "macros/pgc/new_pgc.h"
#include "model/image/image_script.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "platform/clock.h"
#include "preview/dud_uvediru.h"
#include "preview/proof_prefs_editor.h"
#include "schema/deduva/button_action.h"
#include "support/authored_project.h"
#include "support/builds.h"
#include "support/dvdnav_judge/dvdnav_judge.h"
#include "support/errors.h"
#include "support/overlays.h"
#include "support/preview/judge_sample.h"
#include "support/preview/overlay_decoder.h"

namespace {

using namespace test;

/// A still menu of the manager with two buttons, to titles 3 and 2, as First Play; title 3 is 16:9, in a set
/// of its own.
class JudgedMenu : public testing::Test {
protected:
    static constexpr double kSeconds = 10;
    // Button 1 lies above button 2 (rows 100 to 159 against 200 to 259), which is why Down leads
    // from 1 to 2 and Up back again.
    static constexpr Stream::DispArea kButtons[] = {{.top = 100, .left = 60, .bottom = 159, .right = 359},
                                                    {.top = 200, .left = 80, .bottom = 259, .right = 659}};

    JudgedMenu() {
        const PGCEditor menu = Deduva::MakeNewPGC(root_);
        Deduva::MovePGCTo(root_, menu,
                          {PlayerDomain::VideoManagerMenu, {}, 0, MenuIDs::Title, Deduva::kEnglish},
                          Deduva::Entry::Yes);
        // The tracks last only ten seconds; the infinite still holds the menu until a button or
        // key leaves it.
        menu.GetEntryPoint(0).SetStillTime(EntryPointEditor::kInfiniteStill);
        media_.Place(still_, menu.GetFirstVideoTrack(), 0, kSeconds);
        media_.Place(subpicture_, menu.GetFirstSPUTrack(), 0, kSeconds);
        media_.Place(highlight_, menu.GetFirstHLITrack(), 0, kSeconds);
        const ButtonActionArray actions = menu.GetFirstHLITrack().GetFirstSegment().GetButtonActions();
        // The order of this list numbers the buttons: the first action appended, to titles_[2],
        // belongs to button 1, the second to button 2.
        for (const PGCEditor& target : {titles_[2], titles_[1]})
            SetJumpAnywhereCommand(actions.Append().GetCommandArray().Append(), target.Name(), {});
        SetFirstPlayJump(root_, menu);

        prefs_.SetLanguage(28);
        prefs_.SetAudioLanguage(28);
        prefs_.SetSubpictureLanguage(28);
    }

    dvdnav_judge::Sample Sample() const {
        return JudgeSampleOf(preview_->GetNavigationState(), preview_->GetButtonCount());
    }

    /// Plays on to the next cell start, and then three fields more for the highlight to come.
    void On() {
        // The count is read before the clock moves, so any change means a new cell. Where none
        // starts, as while the menu stands still, the loop ends after 500 fields (500 * 20 = 10000
        // on the clock) and returns without a failure.
        const std::uint32_t starts = preview_->GetNavigationState().cell_starts;
        for (int field = 0; field < 500 && preview_->GetNavigationState().cell_starts == starts; ++field) {
            clock_.Advance(20);
            preview_->Periodic();
        }
        for (int field = 0; field < 3; ++field) {
            clock_.Advance(20);
            preview_->Periodic();
        }
    }

    platform::ManualClock clock_;
    CapturedDiagnostics quiet_;
    AuthoredProject project_;
    const ZREditor& root_ = project_.Root();
    // A braced list is evaluated from left to right, so these calls add titles 1, 2 and 3 in that
    // order.
    const std::vector<PGCEditor> titles_ = {project_.AddTitle(), project_.AddTitle(),
                                            project_.AddTitle({.aspect = "16:9"})};
    const OverlaySession media_{root_, project_.Folder() / "menu.ses"};
    const DVDStream still_ = media_.AddStill(project_.Folder() / "menu.m2v", "720x576:r=25");
    const DVDStream subpicture_ = media_.AddSubpicture();
    const DVDStream highlight_ = media_.AddHighlight({kButtons[0], kButtons[1]});
    AVTree prefs_tree_;
    ProofPrefsEditor prefs_{&prefs_tree_, {}};
    // Declared last and so destroyed first, while the preferences, project and clock still exist.
    // It is empty until the test fills it, and Sample() and On() need it filled.
    std::unique_ptr<DudUvediru> preview_;
};

TEST_F(JudgedMenu, ButtonsLeadWhereLibdvdnavsLead) {
    const std::string image = project_.Folder() / "disc.iso";
    Build(root_.GetImageScript(), image);
    dvdnav_judge::Player judge(image);

    OverlayDecoder* decoder = nullptr;
    // Ownership of the decoder goes out with the returned pointer; the test keeps a plain pointer
    // only to look at what was decoded, valid while the preview keeps its decoder.
    const StandardProofPlayerFactory factory([&decoder] {
        auto made = std::make_unique<OverlayDecoder>();
        decoder = made.get();
        return made;
    });
    preview_ = std::make_unique<DudUvediru>(factory, prefs_);
    ASSERT_TRUE(preview_->Load(root_, {}, false, false, nullptr));
    On();
    ASSERT_EQ(judge.NextCellAndNavPack(), "menu");
    const dvdnav_judge::Sample menu = JudgedSample(judge);
    EXPECT_EQ(menu.buttons, 2);
    EXPECT_EQ(Sample().Describe(), menu.Describe());
    // Its subpicture unit is read from the session. It starts its display as a subtitle does, not forced, and
    // so shows once subpictures are on, at its display area.
    ASSERT_FALSE(decoder->subpictures.empty());
    EXPECT_FALSE(decoder->subpictures.back().shown);
    preview_->SubpictureOnOff();
    On();
    ASSERT_TRUE(preview_->IsSubpictureOn());
    EXPECT_TRUE(decoder->subpictures.back().shown);
    EXPECT_EQ(decoder->subpictures.back().area, PiRect(PiPoint(60, 400), PiSize(600, 60)));
    // The judge gets no such switch, so subpictures go off again before the samples are next
    // compared.
    preview_->SubpictureOnOff();

    // The arrows move between the two buttons, as the highlight's neighbours say.
    ASSERT_TRUE(preview_->NavButtonDown());
    On();
    EXPECT_EQ(Sample().button, 2);
    ASSERT_TRUE(preview_->NavButtonUp());
    On();
    // Enter() acts on the selected button, so the selection must be back on 1 to match
    // PressButton(1) on the judge.
    EXPECT_EQ(Sample().button, 1);

    // Button 1 to title 3, in the second set; the title key back to the menu; button 2 to title 2.
    ASSERT_TRUE(preview_->Enter());
    On();
    ASSERT_TRUE(judge.PressButton(1));
    judge.NextCellAndNavPack();
    EXPECT_EQ(Sample().Describe(), JudgedSample(judge).Describe());
    EXPECT_EQ(Sample().vts, 2);

    ASSERT_TRUE(preview_->Title());
    On();
    ASSERT_TRUE(judge.Press(dvdnav_judge::Key::TitleMenu));
    judge.NextCellAndNavPack();
    EXPECT_EQ(Sample().Describe(), JudgedSample(judge).Describe());

    ASSERT_TRUE(preview_->SelectButton(2));
    ASSERT_TRUE(preview_->Enter());
    On();
    ASSERT_TRUE(judge.PressButton(2));
    judge.NextCellAndNavPack();
    EXPECT_EQ(Sample().Describe(), JudgedSample(judge).Describe());
    // A fixed number as well, since two equal samples alone would not show that button 2 leads to
    // title 2.
    EXPECT_EQ(Sample().title, 2);
}

}  // namespace
