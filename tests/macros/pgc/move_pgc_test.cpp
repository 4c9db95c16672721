/*
 * Checks where program chains end up when they are moved between titles, menus and first play, and
 * how a project is completed before use. A chain from MakeNewPGC belongs nowhere until MovePGCTo
 * puts it into a PGCPlace, which may create title sets and titles, displace an entry and change
 * the chain's tracks. The later tests run PrepareProject and BuildStreamControl, which work out
 * seamless flags and stream numbers from the finished structure.
 */
#include "macros/pgc/move_pgc.h"

#include "core/errors/authoring_messages.h"
#include "macros/pgc/project_preparation.h"
#include "sessions/movie_fixture.h"

namespace {

using namespace Deduva;
using enum ETrackType;
using MovePGCTest = MovieFixture;
using PreparationTest = MovieFixture;

// Two ASCII letters packed into 16 bits, the first in the high byte: 0x66 and 0x72 give 0x6672.
constexpr LanguageCode kFrench = 'f' << 8 | 'r';

std::vector<ETrackType> TrackTypes(const PGCEditor& pgc) {
    std::vector<ETrackType> types;
    for (const TrackEditor& track : pgc.GetTrackArray()) types.push_back(track.GetType());
    return types;
}

TEST_F(MovePGCTest, ANewTitleHasOneChapterAndItsBasicTracks) {
    const PGCEditor pgc = AddTitle();
    EXPECT_EQ(TrackTypes(pgc), (std::vector{Video, Highlight}));
    EXPECT_EQ(pgc.GetPTTCount(), 1u);
    // Black in video levels: luma 16 and both colour differences at their middle, 128.
    EXPECT_EQ(pgc.GetPaletteEntry(15), (ColorConversion::LCrCb{16, 128, 128}));
    EXPECT_EQ(root.GetTitleEntryPGCName(1), pgc.Name());
    EXPECT_EQ(root.GetTitleEntryPGCName(2), "");
    EXPECT_NE(AddTitle().GetVTSRef(), pgc.GetVTSRef());
}

TEST_F(MovePGCTest, MissingStructuresAreAppendedOneAtATime) {
    const PGCEditor pgc = MakeNewPGC(root);
    // Neither the title set nor title 7 exists. One of each is appended, so the chain becomes
    // title 1, and the numbers between are not filled up.
    MovePGCTo(root, pgc, {PlayerDomain::Title, "unknown", 7}, Entry::Yes);
    ASSERT_EQ(root.GetVTSCount(), 1u);
    EXPECT_EQ(root.GetTTCount(), 1u);
    EXPECT_EQ(GetCurrentEntryRef(root, {PlayerDomain::Title, pgc.GetVTSRef(), 1}), pgc.Name());
    EXPECT_EQ(GetCurrentEntryRef(root, {PlayerDomain::Title, pgc.GetVTSRef(), 0}), "");
}

TEST_F(MovePGCTest, ANewEntryDisplacesTheOldOneOfItsOwnPlaceOnly) {
    const std::string vts = root.AddVTS().Name();
    // The places share one title set where they can, and the last two differ only in language, so
    // a displacement that ignores one of the fields would hit the wrong entry.
    const PGCPlace kPlaces[] = {
        {PlayerDomain::Title, vts, 1},
        {PlayerDomain::VideoManagerMenu, "", 0, MenuIDs::Title, kEnglish},
        {PlayerDomain::TitleSetMenu, vts, 0, MenuIDs::Root, kEnglish},
        {PlayerDomain::TitleSetMenu, vts, 0, MenuIDs::Root, kFrench},
    };
    std::vector<PGCEditor> entries;
    for (const PGCPlace& place : kPlaces) {
        // Every place gets two entries in turn. The second must take the role from the first and
        // come first in its unit, and the first is marked for refresh because it has lost that
        // role.
        const PGCEditor old_entry = MakeNewPGC(root);
        MovePGCTo(root, old_entry, place, Entry::Yes);
        const PGCEditor entry_pgc = entries.emplace_back(MakeNewPGC(root));
        MovePGCTo(root, entry_pgc, place, Entry::Yes);

        EXPECT_FALSE(old_entry.GetEntry());
        EXPECT_TRUE(old_entry.GetPGCOverview().GetNeedsRefresh());
        EXPECT_EQ(root.GetPGCNumberOfPGC(place.domain, vts, place.language, entry_pgc.Name()), 1u);
        EXPECT_EQ(GetCurrentEntryRef(root, place), entry_pgc.Name());
    }
    // Checked after all the moves, since a later place could have displaced the entry of an
    // earlier one.
    for (const PGCEditor& pgc : entries) EXPECT_TRUE(pgc.GetEntry());
}

TEST_F(MovePGCTest, FirstPlayHasOneProgramChainAndNoTracks) {
    const PGCEditor first = AddTitle();
    const PGCEditor second = AddMenu();
    MovePGCTo(root, first, {PlayerDomain::FirstPlay});
    MovePGCTo(root, second, {PlayerDomain::FirstPlay});

    // There is room for one first play chain: the earlier one is not moved back to its title set
    // but left without a place.
    EXPECT_TRUE(first.IsOrphanPGC());
    EXPECT_EQ(root.GetVMG().GetBPIDFirstPlayReference(), second.Name());
    EXPECT_EQ(second.GetTrackCount(), 0u);
    EXPECT_EQ(root.GetVTS(0).GetTitleSRPCount() + root.GetVTS(0).GetMenuLU(0).GetSRPCount(), 0u);
}

TEST_F(MovePGCTest, TracksFollowTheStreamsOfTheDomain) {
    const PGCEditor pgc = AddTitle();
    // False means that there was nothing to change: a new title already fits its domain.
    EXPECT_FALSE(ConformTracksToDomain(pgc));
    pgc.GetTT().SetAGL_Ns(2);
    pgc.GetStreamAttributes().GetSubpicture().SetStreamCount(2);
    EXPECT_TRUE(ConformTracksToDomain(pgc));
    // One video track for each of the two angles and one subpicture track for each of the two
    // streams.
    EXPECT_EQ(TrackTypes(pgc), (std::vector{Video, Video, Subpicture, Subpicture, Highlight}));
    EXPECT_EQ(pgc.GetLogicalTrackCount(Subpicture), 2u);

    const TrackEditor first_subpicture = pgc.GetFirstSPUTrack();
    MovePGCToFirstVTSMenu(root, pgc);
    EXPECT_EQ(TrackTypes(pgc), (std::vector{Video, Subpicture, Highlight}));
    // The menu keeps one subpicture track, and it is the existing one, not a new track made after
    // removing both.
    EXPECT_TRUE(first_subpicture.IsValid());
}

TEST_F(MovePGCTest, TheEntryRoleIsHandedOnWithinAMenuOrTitle) {
    const PGCEditor menu = AddMenu();
    const PGCEditor page = AddMenu();
    // This page is not the entry of the menu, so it has no role to hand on and the result is
    // empty.
    EXPECT_EQ(MakeNextPGCEntry(page), "");
    EXPECT_EQ(MakeNextPGCEntry(menu), page.Name());
    EXPECT_TRUE(page.GetEntry());

    const PGCEditor title = AddTitle();
    const PGCEditor other = MakeNewPGC(root);
    MovePGCTo(root, other, {PlayerDomain::Title, title.GetVTSRef(), 2});
    EXPECT_EQ(MakeNextPGCEntry(title), other.Name());
    // In a title the next chain is named as the successor, but it does not get the entry flag.
    EXPECT_FALSE(other.GetEntry());
}

TEST_F(MovePGCTest, DefaultNamesSkipThoseTaken) {
    AddTitle().SetUserName("Movie 2");
    AddTitle().SetUserName("Movie 3");
    const PGCEditor pgc = MakeNewPGC(root);
    // "Movie 1" is free but is not used: the search does not go back to fill gaps, and passes the
    // taken 3 to reach 4. Menus are numbered apart from movies.
    EXPECT_EQ(MakeDefaultPGCUserName(root, pgc), "Movie 4");
    EXPECT_EQ(MakeDefaultPGCUserName(root, AddMenu()), "Menu 1");
    MovePGCTo(root, pgc, {PlayerDomain::FirstPlay});
    EXPECT_QK_X(MakeDefaultPGCUserName(root, pgc), msg::kWrongPGCType);
}

TEST_F(PreparationTest, EveryTitleSetThatStaysHasATitle) {
    const PGCEditor menu = AddMenu();
    // This title set has a title entry but no program chain, so preparation drops it. The set that
    // holds the menu stays and is given a title.
    root.AddVTS().GetTTArray().Append();
    menu.GetEntryPoint(0).SetUserSeamlessFlag(true);
    menu.InsertEntryPointByTime(3).SetUserSeamlessFlag(true);
    PGCStreamInfo::PrepareProject(root);

    ASSERT_EQ(root.GetVTSCount(), 1u);
    EXPECT_TRUE(root.GetPGC(root.GetTitleEntryPGCName(1)).IsMoviePGC());
    // The user asked for seamless play at both points, but the first has nothing before it to join
    // on to, so the request is honoured at the second only.
    EXPECT_FALSE(menu.GetEntryPoint(0).GetSeamlessFlag());
    EXPECT_TRUE(menu.GetEntryPoint(1).GetSeamlessFlag());
}

TEST_F(PreparationTest, SubpictureVariantsAreMappedToDisplays) {
    using Numbers = PGCEditor::SubpictureStreamNumbers;
    const Streams clip = ImportClip();
    const PGCEditor pgc = AddTitle(clip);
    pgc.GetStreamAttributes().GetSubpicture().SetStreamCount(2);
    // Two subpicture streams are declared while the chain has no subpicture track to supply them,
    // which is an error.
    EXPECT_QK_X(PGCStreamInfo::BuildStreamControl(root, pgc), -1);

    using enum EDecodeStreamType;
    for (const auto& [stream, display] : {std::pair{1u, PanScan}, {2u, Wide}, {2u, Letterbox}}) {
        const TrackEditor track = pgc.AddTrack(Subpicture, false);
        track.SetLogicalSequence(stream);
        track.SetDecodingStreamType(display);
    }
    PGCStreamInfo::BuildStreamControl(root, pgc);
    EXPECT_EQ(pgc.GetAudioStreamControl(0), 0u);
    // The clip is not wide yet, so the separate displays play no part and all numbers stay 0.
    EXPECT_EQ(pgc.GetSubpictureStreamControl(1), (Numbers{0, 0, 0, 0}));

    clip.video.GetStreamInfo().SetAspectRatio(eAspectRatioType::Wide);
    PGCStreamInfo::BuildStreamControl(root, pgc);
    // Index 1 is the second stream, and the three tracks count as 0, 1 and 2 in the order they
    // were added. Its wide track is 1 and its letterbox track 2; it has no pan-scan track, so
    // pan-scan falls back to the wide one.
    EXPECT_EQ(pgc.GetSubpictureStreamControl(1), (Numbers{.wide = 1, .letterbox = 2, .pan_scan = 1}));
}

}  // namespace
