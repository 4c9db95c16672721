#include <dvdread/nav_read.h>
#include <gmock/gmock.h>

#include "build/driver/planning/dvd_volume_planner.h"
#include "build/driver/planning/navulator.h"
#include "build/driver/planning/script_plan_loader.h"
#include "build/mux/writers/video_ts_streams.h"
#include "build/navigation/commands/command_makers.h"
#include "build/plan/layout/title_set_layout.h"
#include "build/plan/volume_plan.h"
#include "macros/pgc/move_pgc.h"
#include "macros/pgc/new_pgc.h"
#include "project/dvdstructures/vts_editor.h"
#include "storage/rtstream/rt_stream.h"
#include "support/authored_project.h"
#include "support/dvd_readers.h"
#include "support/errors.h"
#include "support/overlays.h"
#include "support/shell.h"

namespace {

using test::Bytes;
using test::FromHex;
using testing::ElementsAre;

Bytes Slice(const Bytes& bytes, std::size_t start, std::size_t count) {
    return {bytes.begin() + start, bytes.begin() + start + count};
}

/// The sectors that hold a NAV pack. Each must know its own number.
std::vector<std::uint32_t> FindNavPacks(Bytes vob) {
    const Bytes dsi_packet = FromHex("000001BF 03FA 01");
    std::vector<std::uint32_t> sectors;
    for (std::uint32_t sector = 0; sector < vob.size() / 2048; ++sector) {
        if (Slice(vob, sector * 2048 + 1024, dsi_packet.size()) != dsi_packet) continue;
        dsi_t dsi;
        navRead_DSI(&dsi, &vob[sector * 2048 + DSI_START_BYTE]);
        EXPECT_EQ(dsi.dsi_gi.nv_pck_lbn, sector);
        sectors.push_back(sector);
    }
    return sectors;
}

/// Takes a project through all of planning, and writes its VIDEO_TS folder.
class WrittenVolume : public testing::Test {
protected:
    void Write() {
        CVolumePlan plan(root_.Tree());
        ScriptPlanLoader(plan).Load(false);
        DVDVolumePlanner planner(plan, nullptr);
        planner.PlanBlocks();
        planner.PlanVolume();
        Navulator(plan).Run(false, Tickler());

        WriteFiles(plan, plan.GetVMGNode().GetLayout());
        for (const CVTSNode& title_set : plan.GetVTSNodes()) WriteFiles(plan, title_set.GetLayout());
    }

    std::string PathOf(const std::string& name) const { return disc_ / ("VIDEO_TS/" + name); }
    Bytes Read(const std::string& name) const { return test::ReadFile(PathOf(name)); }
    std::string Probe(const std::string& name, const std::string& options) const {
        return test::OutputOf("ffprobe -v error -of default=nw=1:nk=1 " + options + " " +
                              test::Quoted(PathOf(name)));
    }

    test::CapturedDiagnostics silence_;
    test::AuthoredProject project_;
    const ZREditor& root_ = project_.Root();
    test::TempDir disc_;

private:
    void WriteFiles(const CVolumePlan& plan, const TitleSetLayout& layout) const {
        const auto write = [&](const std::string& name, std::size_t sectors) {
            if (sectors == 0) return;
            Bytes bytes(sectors * 2048);
            EXPECT_EQ(OpenVIDEO_TSFileStream(plan, name, false)->read(bytes).count, bytes.size()) << name;
            test::WriteFile(PathOf(name), bytes);
        };
        write(layout.GetIFOFileName(), layout.GetIFOSectors());
        write(layout.GetBUPFileName(), layout.GetIFOSectors());
        write(layout.GetVOBFileName(0), layout.GetVOBFileSectors(0));
        if (layout.GetNumber() != 0) write(layout.GetVOBFileName(1), layout.GetVOBFileSectors(1));
    }
};

class PlainVolume : public WrittenVolume {
protected:
    PlainVolume() {
        project_.AddTitle(test::Clip{.pal = false, .seconds = 60.06}, {20, 40});
        Write();
    }
};

TEST_F(PlainVolume, HasTheTablesOfOneTitleWithThreeChapters) {
    test::DVDReader reader(disc_.Path());
    const ifo_handle_t& manager = reader.Open(0);
    const ifo_handle_t& title_set = reader.Open(1);
    EXPECT_EQ(reader.Complaints(), "");

    const Bytes vmgi = Read("VIDEO_TS.IFO");
    EXPECT_EQ(vmgi.size(), 6144u);
    EXPECT_EQ(manager.vmgi_mat->first_play_pgc, 0x400u);
    EXPECT_EQ(manager.vmgi_mat->vmgi_last_byte, 1275u);
    EXPECT_EQ(manager.vmgi_mat->tt_srpt, 1u);
    EXPECT_EQ(manager.vmgi_mat->vts_atrt, 2u);
    EXPECT_EQ(manager.vmgi_mat->vmg_last_sector, 21u);
    EXPECT_EQ(manager.vmgi_mat->vmgm_vobs, 0u);
    EXPECT_EQ(Slice(vmgi, 2048 + 8, 12), FromHex("3C 01 0003 0000 01 01 00000016"));

    const Bytes vtsi = Read("VTS_01_0.IFO");
    EXPECT_EQ(vtsi.size(), 6 * 2048u);
    EXPECT_EQ(title_set.vtsi_mat->vtstt_vobs, 6u);
    EXPECT_EQ(title_set.vtsi_mat->vts_last_sector, Read("VTS_01_1.VOB").size() / 2048 + 27);
    EXPECT_EQ(Slice(vtsi, 0x200, 6), FromHex("4300 0001 00C1"));
    EXPECT_EQ(Slice(vtsi, 2 * 2048 + 16 + 4, 4), FromHex("00 01 00 C0"));
    EXPECT_EQ(title_set.vts_tmapt->tmap[0].tmu, 1);
    EXPECT_EQ(title_set.vts_tmapt->tmap[0].nr_of_entries, 59);

    EXPECT_TRUE(Read("VIDEO_TS.BUP") == vmgi);
    EXPECT_TRUE(Read("VTS_01_0.BUP") == vtsi);
}

TEST_F(PlainVolume, PointsOnlyAtNavPacksAndListsThemAll) {
    test::DVDReader reader(disc_.Path());
    const ifo_handle_t& title_set = reader.Open(1);
    const Bytes vob = Read("VTS_01_1.VOB");
    const std::vector<std::uint32_t> nav_packs = FindNavPacks(vob);

    const vobu_admap_t& map = *title_set.vts_vobu_admap;
    EXPECT_EQ(std::vector(map.vobu_start_sectors, map.vobu_start_sectors + map.last_byte / 4), nav_packs);

    std::uint32_t next_sector = 0;
    for (int cell = 0; cell < 3; ++cell) {
        const cell_playback_t playback = title_set.vts_pgcit->pgci_srp[0].pgc->cell_playback[cell];
        const cell_adr_t address = title_set.vts_c_adt->cell_adr_table[cell];
        EXPECT_EQ(playback.first_sector, next_sector);
        EXPECT_THAT(nav_packs, testing::IsSupersetOf({next_sector, +playback.last_vobu_start_sector}));
        EXPECT_EQ(address.start_sector, playback.first_sector);
        EXPECT_EQ(address.last_sector, playback.last_sector);
        next_sector = playback.last_sector + 1;
    }
    EXPECT_EQ(next_sector, vob.size() / 2048);

    const vts_tmap_t& times = title_set.vts_tmapt->tmap[0];
    for (int entry = 0; entry < times.nr_of_entries; ++entry) {
        EXPECT_THAT(nav_packs, testing::Contains(times.map_ent[entry] & 0x7FFF'FFFF));
    }
    EXPECT_EQ(Probe("VTS_01_1.VOB", "-select_streams v -count_packets -show_entries stream=nb_read_packets"),
              "1800\n");
}

TEST_F(PlainVolume, PlaysByItselfAndCanBeSearchedByTime) {
    EXPECT_THAT(test::DVDPlayer(disc_.Path()).Play(9), ElementsAre("1.1", "1.2", "1.3", "stop"));

    test::DVDPlayer player(disc_.Path());
    player.NextCell();
    dvdnav_set_PGC_positioning_flag(player.Get(), 1);
    ASSERT_EQ(dvdnav_time_search(player.Get(), 30 * 90'000), DVDNAV_STATUS_OK);
    std::uint8_t block[2048];
    for (std::int32_t event = 0, length = 0; event != DVDNAV_NAV_PACKET;) {
        ASSERT_EQ(dvdnav_get_next_block(player.Get(), block, &event, &length), DVDNAV_STATUS_OK);
    }
    EXPECT_NEAR(dvdnav_get_current_time(player.Get()) / 90'000.0, 30, 1);
}

TEST_F(WrittenVolume, GeneratedNavigationCrossesTitleSetsThatAreNumberedAgainstTheirOrder) {
    const std::string tone = test::MakeTone(project_.Folder(), "tone.ac3");
    const PGCEditor second =
        project_.AddTitle(test::MakeClip(project_.Folder(), "wide.mpg", {.aspect = "16:9", .audio = "-an"}),
                          {tone, tone}, {1.0});
    const PGCEditor first = project_.AddTitle();
    first.SetTitleOrderingNumber(1);
    second.SetTitleOrderingNumber(2);
    second.GetPostCommandArray().Clear();
    SetJumpAnywhereCommand(root_.GetFirstPlayPGC().GetPreCommandArray().Get(0), first.Name(), {});

    const CommandEditor jump = first.GetPostCommandArray().Append();
    SetJumpAnywhereCommand(jump, second.Name(), second.GetEntryPoint(1).Name());
    jump.GetComponents().SetAFlag(true);
    jump.GetComponents().SetASTN(1);
    SetJumpAnywhereCommand(jump.GetComponents().GetEndActionArray().Append(), first.Name(), {});

    const PGCEditor menu = Deduva::MakeNewPGC(root_);
    Deduva::MovePGCTo(root_, menu, {PlayerDomain::VideoManagerMenu, {}, 0, MenuIDs::Title, Deduva::kEnglish},
                      Deduva::Entry::Yes);
    SetJumpAnywhereCommand(second.GetPostCommandArray().Append(), menu.Name(), {});
    Write();

    test::DVDReader reader(disc_.Path());
    EXPECT_EQ(reader.Open(0).tt_srpt->title[0].title_set_nr, 2);
    const std::size_t attribute_table = reader.Open(0).vmgi_mat->vts_atrt * 2048;
    for (const int number : {1, 2}) {
        reader.Open(number);
        EXPECT_EQ(Slice(Read("VIDEO_TS.IFO"), attribute_table + 16 + (number - 1) * 776 + 8, 0x300),
                  Slice(Read("VTS_0" + std::to_string(number) + "_0.IFO"), 0x100, 0x300));
    }
    EXPECT_EQ(reader.Complaints(), "");

    test::DVDPlayer player(disc_.Path());
    EXPECT_THAT(player.Play(2), ElementsAre("1.1", "2.2"));
    EXPECT_EQ(dvdnav_get_active_audio_stream(player.Get()), 1);
    EXPECT_EQ(player.NextCell(), "1.1");
    ASSERT_EQ(dvdnav_menu_call(player.Get(), DVD_MENU_Title), DVDNAV_STATUS_OK);
    EXPECT_EQ(player.NextCell(), "menu");

    // Chosen directly, the second title has no end action and runs into its own jump.
    ASSERT_EQ(dvdnav_title_play(player.Get(), 2), DVDNAV_STATUS_OK);
    EXPECT_THAT(player.Play(3), ElementsAre("2.1", "2.2", "menu"));
}

TEST_F(WrittenVolume, AWideTitleNumbersItsSubtitlesAsTheyAreMultiplexedAndCountsAGapInItsAudio) {
    const std::string tone = test::MakeTone(project_.Folder(), "tone.ac3");
    const PGCEditor title =
        project_.AddTitle(test::MakeClip(project_.Folder(), "wide.mpg", {.aspect = "16:9", .audio = "-an"}),
                          {tone, tone, tone});
    title.GetTrack(ETrackType::Audio, 1).RemoveAllSegments();
    title.GetStreamAttributes().GetSubpicture().SetStreamCount(2);
    const test::OverlaySession overlays(root_, project_.Folder() / "overlays.ses");
    for (const std::uint32_t seed : {0, 1}) {
        overlays.Place(overlays.AddSubpicture({.seed = seed}), title.AddTrack(ETrackType::Subpicture), 0.4,
                       1);
    }
    Write();

    test::DVDReader reader(disc_.Path());
    const ifo_handle_t& title_set = reader.Open(1);
    EXPECT_EQ(reader.Complaints(), "");
    EXPECT_EQ(title_set.vtsi_mat->vts_video_attr.display_aspect_ratio, 3);
    EXPECT_EQ(title_set.vtsi_mat->nr_of_vts_audio_streams, 3);
    const pgc_t& chain = *title_set.vts_pgcit->pgci_srp[0].pgc;
    EXPECT_EQ(chain.subp_control[0], 0x8000'0000u);
    EXPECT_EQ(chain.subp_control[1], 0x8001'0101u);
    EXPECT_EQ(chain.subp_control[2], 0u);
    EXPECT_THAT(Probe("VTS_01_1.VOB", "-select_streams a -show_entries stream=id"),
                testing::AnyOf("0x80\n0x82\n", "0x82\n0x80\n"));
    EXPECT_THAT(Probe("VTS_01_1.VOB", "-select_streams s -show_entries stream=id"),
                testing::AnyOf("0x20\n0x21\n", "0x21\n0x20\n"));
}

}  // namespace
