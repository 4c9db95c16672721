/*
 * Checks what a program chain derives from its settings: the properties that depend on its player
 * domain, its still time, whether it is a motion menu, its colours and its stream control tables.
 * The tests change one setting at a time on the fixture's pgc_ and read the result, so several of
 * them build on the state left by the lines before.
 */
#include "core/editors/editor_errors.h"
#include "core/errors/authoring_messages.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/pgc/global_palette_array.h"
#include "model/project/pgc/pgc_fixture.h"
#include "model/project/session_files/sf_set.h"
#include "schema/deduva/aud_stream_control.h"
#include "schema/deduva/color_palette.h"
#include "schema/deduva/slideshow.h"
#include "schema/deduva/sp_stream_control.h"
#include "support/trees.h"

namespace {

using ColorConversion::LCrCb;
using PGCEditorTest = PGCFixture;

TEST_F(PGCEditorTest, TheDomainDecidesWhatAProgramChainIs) {
    using enum PlayerDomain;
    const struct {
        PlayerDomain domain;
        const char* text;
        const char* vts;
        bool is_menu;
        std::uint32_t subpicture_streams, subpicture_tracks;
    } cases[] = {
        {FirstPlay, "FP", "", false, 0, 0},
        {VideoManagerMenu, "VMGM", "", true, 1, 3},
        {TitleSetMenu, "VTSM", "Avts", true, 1, 3},
        {Title, "VTS", "Avts", false, 32, 32},
        {None, "", "", false, 32, 32},
        {AudioManagerMenu, "AMGM", "", false, 1, 3},
        {AudioGroup, "AG", "", false, 32, 32},
    };
    // The set reference and the slideshow flag stay the same for all rows. Just the domain
    // changes, so it alone decides whether they take effect.
    pgc_.SetVTSRef("Avts");
    pgc_.GetSlideshow().SetIsSlideshow(true);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        pgc_.SetPlayerDomain(row.domain);
        EXPECT_EQ(pgc_.GetDomain(), row.text);
        EXPECT_EQ(pgc_.GetDomainAndRef().domain, row.domain);
        EXPECT_EQ(pgc_.GetDomainAndRef().vts, row.vts);
        EXPECT_EQ(root_.GetPGCArray().MenuCount(), row.is_menu ? 1u : 0u);
        EXPECT_EQ(pgc_.IsSlideshowPGC(), row.domain == Title);
        EXPECT_EQ(pgc_.GetMaxLogicalTracks(ETrackType::Subpicture), row.subpicture_streams);
        // With false the limit is in tracks, not streams: a menu has one subpicture stream but up
        // to three tracks.
        EXPECT_EQ(pgc_.GetMaxLogicalTracks(ETrackType::Subpicture, false), row.subpicture_tracks);
    }

    // Domain texts are case-sensitive; a lower-case one is not recognised and leaves the chain an
    // orphan.
    pgc_.SetDomain("vts");
    EXPECT_TRUE(pgc_.IsOrphanPGC());
}

// The stored still time of 7 is kept throughout. It is reported just for a title whose playback
// mode is not 0.
TEST_F(PGCEditorTest, OnlyATitleThatIsNotSequentialHasAStill) {
    pgc_.GetNavigationControl().SetStillTime(7);
    pgc_.SetPlayerDomain(PlayerDomain::Title);
    EXPECT_EQ(pgc_.GetPGCStillTime(), 0u);
    pgc_.GetNavigationControl().SetPGPlaybackMode(1);
    EXPECT_EQ(pgc_.GetPGCStillTime(), 7u);
    pgc_.SetPlayerDomain(PlayerDomain::TitleSetMenu);
    EXPECT_EQ(pgc_.GetPGCStillTime(), 0u);
}

TEST_F(PGCEditorTest, AMenuMovesWhenItHasSoundOrSaysSo) {
    pgc_.SetPlayerDomain(PlayerDomain::VideoManagerMenu);
    EXPECT_FALSE(pgc_.IsMotionMenuPGC());

    const SFEditor entry = root_.GetSFSet().GetOrAdd("main");
    entry.SetSFType(SFType::Menu);
    // The chain reaches the menu's own motion flag through this segment, which refers to the
    // session file by name.
    pgc_.AddTrack(ETrackType::Highlight).AddSegment().GetSegmentStreamRef().SetSFRef(entry.Name());
    entry.GetMenuEditor().SetVorodo_MotionMenu(true);
    EXPECT_TRUE(pgc_.IsMotionMenuPGC());
    entry.GetMenuEditor().SetVorodo_MotionMenu(false);
    EXPECT_FALSE(pgc_.IsMotionMenuPGC());

    // The flag is off by now, so the sound alone makes the menu a moving one.
    AddTrack(pgc_, ETrackType::Audio, {{0, 5}});
    EXPECT_TRUE(pgc_.IsMotionMenuPGC());
}

TEST_F(PGCEditorTest, ColoursComeFromTheGlobalPaletteOrItsOwn) {
    const GlobalPaletteArray global = root_.GetGlobalPaletteArray();
    global.AddColor("", 0, 0, 0);
    global.AddColor("text no. 1", 0, 1, 0.5);
    // Adding a colour under an existing name replaces it, so the palette ends with two colours and
    // entry 1 is white.
    global.AddColor("text no. 1", 0, 0, 1);
    pgc_.SetPaletteEntry(2, {81, 240, 90});
    EXPECT_EQ(pgc_.GetPaletteEntry(0), (LCrCb{0x10, 0x80, 0x80}));
    EXPECT_EQ(pgc_.GetPaletteEntry(1), (LCrCb{0xEB, 0x80, 0x80}));
    // The chain's own entry 2 is set but not used while the global palette is on.
    EXPECT_EQ(pgc_.GetPaletteEntry(2), LCrCb());  // past the end of the project's palette

    pgc_.SetUseGlobalPalette(false);
    EXPECT_EQ(pgc_.GetPaletteEntry(2), (LCrCb{81, 240, 90}));
    EXPECT_EQ(pgc_.GetPaletteEntry(15), LCrCb());
    EXPECT_QK_X(pgc_.GetPaletteEntry(16), msg::kIllegalPaletteIndex);
    EXPECT_QK_X(pgc_.SetPaletteEntry(16, {}), msg::kIllegalPaletteIndex);
    // Writing entry 2 grew the chain's palette to three; reading entry 15 did not grow it further.
    EXPECT_EQ(pgc_.GetColorPaletteArray().Size(), 3u);
}

TEST_F(PGCEditorTest, StreamControlTablesGrowAndShrink) {
    pgc_.SetAudioStreamControl(2, 5);
    EXPECT_EQ(pgc_.GetAudioStreamControl(2), 5u);
    // Writing index 2 fills the table up to it. The gaps read as no value, just like an index past
    // the end.
    EXPECT_FALSE(pgc_.GetAudioStreamControl(1));
    EXPECT_FALSE(pgc_.GetAudioStreamControl(3));
    // Clearing an entry also resets its stream number to 0.
    pgc_.SetAudioStreamControl(2, std::nullopt);
    EXPECT_EQ(pgc_.GetAudStreamControlArray()[2].GetDecodingAudioStreamNumber(), 0u);

    const PGCEditor::SubpictureStreamNumbers numbers{1, 2, 3, 4};
    pgc_.SetSubpictureStreamControlCount(32);
    pgc_.SetSubpictureStreamControl(1, numbers);
    // Shrinking from 32 to 2 must keep index 1 with all four numbers; the letterbox number is the
    // third of them.
    pgc_.SetSubpictureStreamControlCount(2);
    EXPECT_EQ(pgc_.GetSPStreamControlArray().Size(), 2u);
    EXPECT_EQ(pgc_.GetSubpictureStreamControl(1), numbers);
    EXPECT_EQ(pgc_.GetSPStreamControlArray()[1].GetDecodingSPStreamLetterbox(), 3u);
}

TEST_F(PGCEditorTest, BitCountsBelongToTheNodeAndAreNotSaved) {
    const std::string before = test::TextOf(tree_);
    // The value needs more than 32 bits, so a cut to 32 would read back as 0. It is read through
    // another editor of the same node.
    pgc_.SetUnEncodedBitCount(5ull << 32);
    EXPECT_EQ(root_.GetPGCArray().Front().GetUnEncodedBitCount(), 5ull << 32);
    EXPECT_EQ(pgc_.GetBitCount(), 0u);
    EXPECT_EQ(test::TextOf(tree_), before);
}

}  // namespace
