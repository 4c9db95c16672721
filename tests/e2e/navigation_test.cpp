// The tables of an image, and where they lead a player.

#include <filesystem>

#include <dvdread/nav_read.h>

#include "dvd/navigation/commands/command_makers.h"
#include "e2e/built_disc.h"
#include "macros/pgc/move_pgc.h"
#include "macros/pgc/new_pgc.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/navigation/remote_command_editor.h"
#include "schema/deduva/text_data.h"
#include "schema/deduva/text_data_srp.h"
#include "support/bytes.h"
#include "support/overlays.h"

namespace {

using test::Bytes;
using test::FromHex;
using test::Slice;
using testing::ElementsAre;
using testing::Pair;

// Options for `Probe` that make ffprobe read the whole file and print how many packets its video
// stream holds. With one picture to a packet, the number printed is the film's count of pictures,
// followed by a line break.
constexpr char kCountPictures[] = "-select_streams v -count_packets -show_entries stream=nb_read_packets";

/// The sectors that hold a NAV pack. Each must know its own number.
std::vector<std::uint32_t> FindNavPacks(Bytes vob) {
    // A NAV pack's second half starts at byte 1024 of its sector with a private stream 2 packet:
    // start code, length 0x03FA, then the substream number 01 of the DSI. 1024 + 6 + 1018 = 2048,
    // so the packet fills the sector to its end.
    const Bytes dsi_packet = FromHex("000001BF 03FA 01");
    std::vector<std::uint32_t> sectors;
    for (std::uint32_t sector = 0; sector < vob.size() / 2048; ++sector) {
        if (Slice(vob, sector * 2048 + 1024, dsi_packet.size()) != dsi_packet) continue;
        dsi_t dsi;
        navRead_DSI(&dsi, &vob[sector * 2048 + DSI_START_BYTE]);
        // `nv_pck_lbn` counts from the start of the title set's title pictures, so it equals the
        // sector within the file as long as the file passed in is the first VOB of its set.
        EXPECT_EQ(dsi.dsi_gi.nv_pck_lbn, sector);
        sectors.push_back(sector);
    }
    return sectors;
}

using Navigation = test::BuiltDisc;

class PlainVolume : public Navigation {
protected:
    PlainVolume() {
        project_.AddTitle(test::Clip{.pal = false, .seconds = 60.06}, {20, 40});
        Build();
    }
};

TEST_F(PlainVolume, HasTheTablesOfOneTitleWithThreeChapters) {
    const ifo_handle_t& manager = Manager();
    const ifo_handle_t& title_set = TitleSet(1);

    const Bytes vmgi = Read("VIDEO_TS.IFO");
    EXPECT_EQ(vmgi.size(), 6144u);
    EXPECT_EQ(manager.vmgi_mat->first_play_pgc, 0x400u);
    // The tables of the first sector end with the first-play chain at 0x400: 236 bytes of chain, 8
    // of command table header and 8 for one command make 252, and 1024 + 252 - 1 = 1275.
    EXPECT_EQ(manager.vmgi_mat->vmgi_last_byte, 1275u);
    EXPECT_EQ(manager.vmgi_mat->tt_srpt, 1u);
    EXPECT_EQ(manager.vmgi_mat->vts_atrt, 2u);
    EXPECT_EQ(manager.vmgi_mat->vmg_last_sector, 21u);
    EXPECT_EQ(manager.vmgi_mat->vmgm_vobs, 0u);
    // The title's entry follows the table's header of 8 bytes. It reads: playback type, 1 angle, 3
    // chapters, no parental mask, title set 1, title 1 within it, and the set's start at sector
    // 0x16 = 22, just past the manager's last sector 21.
    EXPECT_EQ(Slice(vmgi, 2048 + 8, 12), FromHex("3C 01 0003 0000 01 01 00000016"));

    const Bytes vtsi = Read("VTS_01_0.IFO");
    EXPECT_EQ(vtsi.size(), 6 * 2048u);
    EXPECT_EQ(title_set.vtsi_mat->vtstt_vobs, 6u);
    // Beside the VOB the set holds 6 sectors of IFO, a gap of 16 and 6 of BUP. That makes 28 more
    // than the VOB, so the last sector, counted from 0, is the VOB's size + 27.
    EXPECT_EQ(title_set.vtsi_mat->vts_last_sector, Read("VTS_01_1.VOB").size() / 2048 + 27);
    // MPEG-2 video in NTSC at 4:3, then a count of one audio stream, then its attributes: AC-3, 48
    // kHz, two channels.
    EXPECT_EQ(Slice(vtsi, 0x200, 6), FromHex("4300 0001 00C1"));
    // The chain starts after 8 bytes of header and one search pointer of 8, with its playback time
    // at byte 4. The time is in BCD and counts 1800 pictures at a nominal 30 a second, so it says
    // exactly one minute, not 60.06 seconds; the top bits of C0 mark that rate.
    EXPECT_EQ(Slice(vtsi, 2 * 2048 + 16 + 4, 4), FromHex("00 01 00 C0"));
    EXPECT_EQ(title_set.vts_tmapt->tmap[0].tmu, 1);
    // Entry 0 stands for one time unit into the title, not for its start, so 59 entries of one
    // second reach second 59.
    EXPECT_EQ(title_set.vts_tmapt->tmap[0].nr_of_entries, 59);

    EXPECT_FALSE(std::filesystem::exists(PathOf("VIDEO_TS.VOB")));
    EXPECT_TRUE(Read("VIDEO_TS.BUP") == vmgi);
    EXPECT_TRUE(Read("VTS_01_0.BUP") == vtsi);
    // The manager's BUP starts at sector 19, 16 sectors after the 3 of its IFO, and ends at 21,
    // the last sector that the manager's table gives.
    EXPECT_EQ(ExtentOf("VIDEO_TS.BUP") + 2, ExtentOf("VIDEO_TS.IFO") + 21);
    EXPECT_EQ(ExtentOf("VTS_01_0.IFO"), ExtentOf("VIDEO_TS.IFO") + 22);
    EXPECT_EQ(ExtentOf("VTS_01_0.BUP") + 5, ExtentOf("VTS_01_0.IFO") + title_set.vtsi_mat->vts_last_sector);
}

TEST_F(PlainVolume, PointsOnlyAtNavPacksAndListsThemAll) {
    const ifo_handle_t& title_set = TitleSet(1);
    const Bytes vob = Read("VTS_01_1.VOB");
    const std::vector<std::uint32_t> nav_packs = FindNavPacks(vob);

    const vobu_admap_t& map = *title_set.vts_vobu_admap;
    // `last_byte` counts from 0 and includes the map's own 4 bytes of header, so n entries give 4n
    // + 3, which the whole-number division turns back into n. Three entries give 15, and 15 / 4 =
    // 3.
    EXPECT_EQ(std::vector(map.vobu_start_sectors, map.vobu_start_sectors + map.last_byte / 4), nav_packs);

    std::uint32_t next_sector = 0;
    for (int cell = 0; cell < 3; ++cell) {
        const cell_playback_t playback = title_set.vts_pgcit->pgci_srp[0].pgc->cell_playback[cell];
        const cell_adr_t address = title_set.vts_c_adt->cell_adr_table[cell];
        // Each cell must start on the sector after the one before it. With the check after the
        // loop that the last cell ends with the file, no sector is left outside a cell or shared
        // by two.
        EXPECT_EQ(playback.first_sector, next_sector);
        EXPECT_THAT(nav_packs, testing::IsSupersetOf({next_sector, +playback.last_vobu_start_sector}));
        EXPECT_EQ(address.start_sector, playback.first_sector);
        EXPECT_EQ(address.last_sector, playback.last_sector);
        next_sector = playback.last_sector + 1;
    }
    EXPECT_EQ(next_sector, vob.size() / 2048);

    const vts_tmap_t& times = title_set.vts_tmapt->tmap[0];
    for (int entry = 0; entry < times.nr_of_entries; ++entry) {
        // The top bit of a time map entry is a flag for a discontinuity, so it is masked off to
        // leave the sector.
        EXPECT_THAT(nav_packs, testing::Contains(times.map_ent[entry] & 0x7FFF'FFFF));
    }
    EXPECT_EQ(Probe("VTS_01_1.VOB", kCountPictures), "1800\n");
}

TEST_F(PlainVolume, PlaysByItselfAndCanBeSearchedByTime) {
    EXPECT_THAT(test::DVDPlayer(image_).Play(9), ElementsAre("1.1", "1.2", "1.3", "stop"));

    test::DVDPlayer player(image_);
    player.NextCell();
    // The time map has one entry a second, so a search can land up to about a second away from the
    // time asked for.
    EXPECT_NEAR(player.Seek(30), 30, 1);
}

TEST_F(Navigation, GeneratedNavigationCrossesTitleSetsThatAreNumberedAgainstTheirOrder) {
    const std::string tone = test::MakeTone(project_.Folder(), "tone.ac3");
    // Added first, this title gets title set 1, and the 4:3 title after it gets set 2. The
    // ordering numbers below then turn the titles round, so that title 1 lies in set 2.
    const PGCEditor second =
        project_.AddTitle(test::MakeClip(project_.Folder(), "wide.mpg", {.aspect = "16:9", .audio = "-an"}),
                          {tone, tone}, {1.0});
    const PGCEditor first = project_.AddTitle();
    first.SetTitleOrderingNumber(1);
    second.SetTitleOrderingNumber(2);
    second.GetPostCommandArray().Clear();
    SetJumpAnywhereCommand(root_.GetFirstPlayPGC().GetPreCommandArray().Get(0), first.Name(), {});

    const CommandEditor jump = first.GetPostCommandArray().Append();
    // Entry points count from 0, so this jump goes to the second chapter, which the player reports
    // as "2.2".
    SetJumpAnywhereCommand(jump, second.Name(), second.GetEntryPoint(1).Name());
    jump.GetComponents().SetAFlag(true);
    jump.GetComponents().SetASTN(1);
    // The end action belongs to the jump, not to the title it goes to. Reached by this jump, the
    // second title returns to the first when it ends; reached in another way, it runs its own post
    // command, which goes to the menu.
    SetJumpAnywhereCommand(jump.GetComponents().GetEndActionArray().Append(), first.Name(), {});

    const PGCEditor menu = Deduva::MakeNewPGC(root_);
    Deduva::MovePGCTo(root_, menu, {PlayerDomain::VideoManagerMenu, {}, 0, MenuIDs::Title, Deduva::kEnglish},
                      Deduva::Entry::Yes);
    SetJumpAnywhereCommand(second.GetPostCommandArray().Append(), menu.Name(), {});
    Build();

    EXPECT_EQ(Manager().tt_srpt->title[0].title_set_nr, 2);
    const std::size_t attribute_table = Manager().vmgi_mat->vts_atrt * 2048;
    for (const int number : {1, 2}) {
        // The table has 8 bytes of header and two offsets of 4, hence 16. An entry is 776 bytes: 8
        // of its own, then 0x300 that must repeat the attributes at 0x100 of that set's IFO.
        EXPECT_EQ(Slice(Read("VIDEO_TS.IFO"), attribute_table + 16 + (number - 1) * 776 + 8, 0x300),
                  Slice(Read("VTS_0" + std::to_string(number) + "_0.IFO"), 0x100, 0x300));
    }

    test::DVDPlayer player(image_);
    EXPECT_THAT(player.Play(2), ElementsAre("1.1", "2.2"));
    // Streams count from 0, so 1 is the second of the two tones, as the jump set it.
    EXPECT_EQ(dvdnav_get_active_audio_stream(player.Get()), 1);
    EXPECT_EQ(player.NextCell(), "1.1");
    player.PressMenu(DVD_MENU_Title);
    EXPECT_EQ(player.NextCell(), "menu");

    // Chosen directly, the second title has no end action and runs into its own jump.
    ASSERT_EQ(dvdnav_title_play(player.Get(), 2), DVDNAV_STATUS_OK);
    EXPECT_THAT(player.Play(3), ElementsAre("2.1", "2.2", "menu"));
}

TEST_F(Navigation, AMenuKeyActsForTheTitleThatPlays) {
    const PGCEditor first = project_.AddTitle(test::Clip{}, {1});
    const PGCEditor second = project_.AddTitle({.aspect = "16:9"});
    const auto root_key = [](const RemoteCommandEditor& keys) { return keys.GetCommandArray(MenuIDs::Root); };
    // This is the disc-wide command, which acts while the first title plays, as that one has none
    // of its own. The second title's own command takes its place there, so the same key leads on
    // to "2.1" and then back to "1.2".
    SetJumpAnywhereCommand(root_key(root_.GetRemoteCommands()).Append(), second.Name(), {});
    SetJumpAnywhereCommand(root_key(second.GetRemoteCommands()).Append(), first.Name(),
                           first.GetEntryPoint(1).Name());
    Build();

    test::DVDPlayer player(image_);
    EXPECT_EQ(player.NextCell(), "1.1");
    player.PressMenu(DVD_MENU_Root);
    EXPECT_EQ(player.NextCell(), "2.1");
    player.PressMenu(DVD_MENU_Root);
    EXPECT_EQ(player.NextCell(), "1.2");
}

TEST_F(Navigation, AWideTitleNumbersItsSubtitlesAsTheyAreMultiplexedAndCountsAGapInItsAudio) {
    const std::string tone = test::MakeTone(project_.Folder(), "tone.ac3");
    const PGCEditor title =
        project_.AddTitle(test::MakeClip(project_.Folder(), "wide.mpg", {.aspect = "16:9", .audio = "-an"}),
                          {tone, tone, tone});
    // The emptied track keeps its place: the set still counts three audio streams, while the VOB
    // holds 0x80 and 0x82 and no 0x81.
    title.GetTrack(ETrackType::Audio, 1).RemoveAllSegments();
    title.GetStreamAttributes().GetSubpicture().SetStreamCount(2);
    const test::OverlaySession overlays(root_, project_.Folder() / "overlays.ses");
    for (const std::uint32_t seed : {0, 1}) {
        overlays.Place(overlays.AddSubpicture({.seed = seed}), title.AddTrack(ETrackType::Subpicture), 0.4,
                       1);
    }
    Build();

    const ifo_handle_t& title_set = TitleSet(1);
    EXPECT_EQ(title_set.vtsi_mat->vts_video_attr.display_aspect_ratio, 3);
    EXPECT_EQ(title_set.vtsi_mat->nr_of_vts_audio_streams, 3);
    const pgc_t& chain = *title_set.vts_pgcit->pgci_srp[0].pgc;
    EXPECT_EQ(chain.subp_control[0], 0x8000'0000u);
    // The top bit says that the stream exists; the lower bytes give its number for 4:3, wide,
    // letterbox and pan-and-scan display. In a 16:9 title the last three count, and here they all
    // name stream 1.
    EXPECT_EQ(chain.subp_control[1], 0x8001'0101u);
    EXPECT_EQ(chain.subp_control[2], 0u);
    // ffprobe may list the streams in either order, so both are accepted.
    EXPECT_THAT(Probe("VTS_01_1.VOB", "-select_streams a -show_entries stream=id"),
                testing::AnyOf("0x80\n0x82\n", "0x82\n0x80\n"));
    EXPECT_THAT(Probe("VTS_01_1.VOB", "-select_streams s -show_entries stream=id"),
                testing::AnyOf("0x20\n0x21\n", "0x21\n0x20\n"));
}

TEST_F(Navigation, TitlesAreNumberedThroughTheirSets) {
    for (const char* aspect : {"4:3", "4:3", "16:9", "16:9", "16:9"}) project_.AddTitle({.aspect = aspect});
    Build();

    const tt_srpt_t& titles = *Manager().tt_srpt;
    std::vector<std::pair<int, int>> places;
    for (const title_info_t& title : std::span(titles.title, titles.nr_of_srpts))
        places.emplace_back(title.title_set_nr, title.vts_ttn);
    EXPECT_THAT(places, ElementsAre(Pair(1, 1), Pair(1, 2), Pair(2, 1), Pair(2, 2), Pair(2, 3)));
    // `GetVTS` and `GetTT` count from 0: this is the first title of the second set, number 3 after
    // the two 4:3 titles of the first.
    EXPECT_EQ(root_.GetTitleNumber(root_.GetVTS(1).GetTT(0).Name()), 3u);
}

TEST_F(Navigation, ParentalLevelsAndTextsOfTheDiscAreReadAndPlayed) {
    project_.AddTitle({.seconds = 1});
    const VMGEditor manager = root_.GetVMG();
    manager.GetOverview().SetInitialHasPTL(true);
    manager.GetOverview().SetParentalCountries(0, "ZZ");
    manager.SetHasTextDataManager(true);
    manager.SetID("DISC");
    const auto texts = manager.GetTextDataArray().Append();
    texts.SetTXTDT_LCD(Deduva::kEnglish);
    const auto item = texts.GetSRPArray().Append();
    item.SetIDCD(1);
    item.SetByteText("Film");
    Build();

    const ptl_mait_t& parental = *Manager().ptl_mait;
    ASSERT_EQ(parental.nr_of_countries, 1);
    EXPECT_EQ(parental.nr_of_vtss, 1);
    EXPECT_EQ(parental.countries[0].country_code, 0x5A5A);
    // Levels from 1 to 8; the video manager comes first, and without menus it lets nothing through.
    const pf_level_t* levels = parental.countries[0].pf_ptl_mai;
    EXPECT_THAT(levels[0], testing::Each(0));
    // Level n holds the bit 2(n - 1), so level 3 gives 1 << 4 = 0x0010.
    EXPECT_THAT(levels[1], ElementsAre(0x0001, 0x0004, 0x0010, 0x0040, 0x0100, 0x0400, 0x1000, 0x4000));

    // One unit of one item: the header, its pointer, and 208 + 4 + 5 bytes of the unit.
    EXPECT_EQ(Slice(Read("VIDEO_TS.IFO"), Manager().vmgi_mat->txtdt_mgi * 2048, 28),
              FromHex("44495343 20202020 20202020 0000 0001 000000F4 656E 0001 0000001C"));
    EXPECT_THAT(test::DVDPlayer(image_).Play(9), ElementsAre("1.1", "stop"));
}

TEST_F(Navigation, TitlesInAnotherOrderThanTheirSetsLeadToTheirOwnFiles) {
    // The clips last 1, 2 and 3 seconds, so at 25 pictures a second a set's number times 25 is the
    // count of pictures in its VOB, which shows whether a title leads to its own film.
    const test::Clip clips[] = {{.seconds = 1}, {.seconds = 2, .aspect = "16:9"}, {.seconds = 3}};
    const std::vector<PGCEditor> added = {project_.AddTitle(clips[0]), project_.AddTitle(clips[1]),
                                          project_.AddTitle(clips[2])};
    added[1].SetTitleOrderingNumber(1);
    added[2].SetTitleOrderingNumber(2);
    added[0].SetTitleOrderingNumber(3);
    Build();

    std::vector<int> sets;
    for (const title_info_t& title : std::span(Manager().tt_srpt->title, 3)) {
        const std::string set = "VTS_0" + std::to_string(title.title_set_nr);
        sets.push_back(title.title_set_nr);
        EXPECT_EQ(+title.title_set_sector, ExtentOf(set + "_0.IFO") - ExtentOf("VIDEO_TS.IFO"));
        EXPECT_EQ(std::stoi(Probe(set + "_1.VOB", kCountPictures)), 25 * title.title_set_nr);
    }
    EXPECT_THAT(sets, ElementsAre(2, 3, 1));
    // The order numbers rename the titles but leave their links alone: play still runs in the
    // order in which they were added, now called 3, 1 and 2.
    EXPECT_THAT(test::DVDPlayer(image_).Play(9), ElementsAre("3.1", "1.1", "2.1", "stop"));
}

TEST_F(Navigation, ChaptersAreNumberedAlongTheLinksOfATitle) {
    const PGCEditor a = project_.AddTitle(test::Clip{}, {1});
    const PGCEditor c = project_.AddTitle(test::Clip{}, {0.5, 1});
    const PGCEditor b = project_.AddTitle();
    // A post command that jumps would leave the chain before its link to the next chain is
    // followed, so the commands are cleared for the links below to take effect.
    for (const PGCEditor& chain : {a, b, c}) chain.GetPostCommandArray().Clear();
    for (const PGCEditor& chain : {b, c})
        Deduva::MovePGCTo(root_, chain, {PlayerDomain::Title, a.GetDomainAndRef().vts, 1});
    a.SetNextPGCRef(b.Name());
    b.SetNextPGCRef(c.Name());
    Build();

    const ttu_t& title = TitleSet(1).vts_ptt_srpt->title[0];
    std::vector<std::pair<int, int>> chapters;
    for (const ptt_info_t& chapter : std::span(title.ptt, title.nr_of_ptts))
        chapters.emplace_back(+chapter.pgcn, +chapter.pgn);
    // The chains keep the numbers of the order in which they were added: a is 1, c is 2, b is 3.
    // The chapters follow the links a, b, c instead, so chapter 3 is in chain 3 and chapters 4 to
    // 6 are in chain 2.
    EXPECT_THAT(chapters,
                ElementsAre(Pair(1, 1), Pair(1, 2), Pair(3, 1), Pair(2, 1), Pair(2, 2), Pair(2, 3)));
    EXPECT_EQ(TitleSet(1).vts_pgcit->pgci_srp[0].pgc->next_pgc_nr, 3);
    EXPECT_EQ(TitleSet(1).vts_pgcit->pgci_srp[2].pgc->next_pgc_nr, 2);
    EXPECT_THAT(test::DVDPlayer(image_).Play(9),
                ElementsAre("1.1", "1.2", "1.3", "1.4", "1.5", "1.6", "stop"));
}

}  // namespace
