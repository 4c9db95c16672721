/*
 * Checks the functions that read and write mastering settings of the disc and of a program chain.
 * The chain's player domain and title set reference decide which stream attributes a protection
 * setting reaches, so both are set beforehand. The undo stack shows how a change was recorded.
 */
#include "model/project/settings/ddp_mastering_utils.h"

#include "core/undo/undo_stack.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/pgc/pgc_fixture.h"

namespace DDPMasteringUtils {
namespace {

class MasteringUtilsTest : public PGCFixture {
protected:
    std::uint32_t LastActionType() const { return root_.Undo().GetUndoStack().GetTopActionType(); }
};

TEST_F(MasteringUtilsTest, EachDiscSettingIsOneAction) {
    SetDiscSide(root_, DDPMasterDefs::eDiscSide::Second);
    EXPECT_EQ(LastActionType(), 3u);
    // Read before the change, so that the undo is checked against the real former value and not an
    // assumed default.
    const std::uint8_t regions = GetDiscPlayableRegions(root_);
    SetDiscPlayableRegions(root_, 0xFE);
    EXPECT_EQ(LastActionType(), 10u);
    EXPECT_EQ(GetDiscPlayableRegions(root_), 0xFE);

    // Takes back the regions alone; the disc side has an action of its own.
    root_.UndoIt();
    EXPECT_EQ(GetDiscPlayableRegions(root_), regions);
    EXPECT_EQ(GetDiscSide(root_), DDPMasterDefs::eDiscSide::Second);
}

TEST_F(MasteringUtilsTest, ATitleSetMenuProtectsTheTitlesOfItsSet) {
    const std::string vts = root_.AddVTS().Name();
    pgc_.SetVTSRef(vts);
    pgc_.SetPlayerDomain(PlayerDomain::TitleSetMenu);
    SetIsCopyrightedMaterial(pgc_, true);
    SetCopyrights(pgc_, DDPMasterDefs::eCGMS::CopyNever);
    SetAPSLevel(pgc_, DDPMasterDefs::eAPSType::Type2);
    // The menu's own attributes stay as they were; the three settings went to the titles of the
    // referenced set, as read below.
    EXPECT_FALSE(pgc_.GetStreamAttributes().GetVideo().GetIsCopyrighted());

    pgc_.SetPlayerDomain(PlayerDomain::VideoManagerMenu);
    SetIsCSSEnabled(pgc_, true);
    EXPECT_TRUE(root_.GetVMG().GetMenuStreamAttributes().GetVideo().GetCss());

    const VideoAttributeEditor titles = root_.GetStreamAttributes(PlayerDomain::Title, vts).GetVideo();
    EXPECT_TRUE(titles.GetIsCopyrighted());
    // `CopyNever` is stored as 3 and `Type2` as 2.
    EXPECT_EQ(titles.GetCopyrights(), 3u);
    EXPECT_EQ(titles.GetApsLevel(), 2u);
    EXPECT_FALSE(titles.GetCss());
}

TEST_F(MasteringUtilsTest, TheFirstPlayChainHasNoProtection) {
    pgc_.SetPlayerDomain(PlayerDomain::FirstPlay);
    EXPECT_FALSE(CanSetIsCSSEnabled(pgc_));
    EXPECT_THAT([&] { SetIsCSSEnabled(pgc_, true); },
                testing::ThrowsMessage<QK_X>(testing::StrEq("SetIsCSSEnabled - Invalid domain")));
    // The refused call must not leave an empty action behind.
    EXPECT_EQ(root_.Undo().GetUndoStack().GetActionCount(), 0u);
}

}  // namespace
}  // namespace DDPMasteringUtils
