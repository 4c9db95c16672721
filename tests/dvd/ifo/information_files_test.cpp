/*
 * Fills manager and title set records with recognisable values, writes them out and checks the
 * bytes in two ways: libdvdread opens the files from a temporary folder, and the records read
 * their own output back. The builder functions at the top feed both ways, so a number changed
 * there has to be changed in the expectations too. Files are laid out with Layout before they are
 * written, and its return value is the size in bytes. The last test checks a highlight record byte
 * by byte.
 */
#include "dvd/ifo/information_files.h"

#include <sstream>

#include <gtest/gtest.h>

#include "storage/dvd_video/highlight_information.h"
#include "support/dvd_readers.h"
#include "support/files.h"

namespace {

constexpr std::uint32_t kEnglish = 0x656E;
constexpr std::uint64_t kJumpToTitle1 = 0x3002'0000'0001'0000;
constexpr std::uint32_t kSectorsPerCell = 10;

// Takes any record that has a Write method, so that whole files and single tables go through the
// same path.
std::string Written(const auto& record) {
    std::ostringstream out;
    record.Write(out);
    return out.str();
}

std::string Hex(std::string_view hex) {
    const test::Bytes bytes = test::FromHex(hex);
    return {bytes.begin(), bytes.end()};
}

PGCI JumpingChain() {
    PGCI chain;
    chain.commands.emplace().pre_commands = {kJumpToTitle1};
    return chain;
}

// Five cells of ten sectors each, grouped by the program map: program 1 is cell 1, program 2 cells
// 2 and 3, program 3 cells 4 and 5. Cell index 4 thus covers sectors 40 to 49.
PGCI ChainOfThreePrograms() {
    PGCI chain = JumpingChain();
    chain.commands->post_commands.resize(2);
    chain.general.playback_time.minutes.SetBCD(12);
    chain.general.prohibited_operations = 1 << 24;
    chain.general.audio_streams[0].available = true;
    chain.general.audio_streams[0].stream_number = 5;
    chain.general.palette[15].cb = 0x80;
    chain.program_map = {1, 2, 4};
    chain.cell_playback.emplace(5);
    chain.cell_positions.emplace(5);
    for (std::uint32_t i = 0; i < 5; ++i) {
        C_PBI& cell = (*chain.cell_playback)[i];
        cell.category.stc_discontinuity = true;
        // First and last VOBU start at the same sector, so each cell consists of a single VOBU.
        cell.C_FVOBU_SA = cell.C_LVOBU_SA = i * kSectorsPerCell;
        cell.C_LVOBU_EA = (i + 1) * kSectorsPerCell - 1;
        (*chain.cell_positions)[i].C_VOB_IDN = 1;
        (*chain.cell_positions)[i].C_IDN = i + 1;
    }
    return chain;
}

template <typename UnitTable>
UnitTable EnglishMenus() {
    UnitTable menus;
    // Append hands back references into the table, so the edits below land in menus itself.
    auto [pointer, unit] = menus.Append();
    pointer.language_code = kEnglish;
    unit.entries = {JumpingChain(), JumpingChain()};
    return menus;
}

C_ADT CellAddresses() {
    C_ADT table;
    table.header.VOB_Ns = 1;
    for (std::uint32_t i = 0; i < 5; ++i) {
        CPI& piece = table.entries.emplace_back();
        piece.C_VOB_IDN = 1;
        piece.C_IDN = i + 1;
        piece.start_sector = i * kSectorsPerCell;
        piece.end_sector = (i + 1) * kSectorsPerCell - 1;
    }
    return table;
}

VTSI FullTitleSet() {
    VTSI file;
    file.management.VTS_ID = "DVDVIDEO-VTS";
    file.management.vts_end_sector = 200;
    file.management.vtsi_end_sector = 20;
    file.management.VTSTT_VOBS_SA = 30;
    TitleStreamAttributes& streams = file.management.attributes.title;
    streams.video.aspect_ratio = 3;
    streams.audio_count = 1;
    streams.audio[0].channels_minus_one = 5;
    streams.subpicture_count = 32;
    streams.subpicture[31].specific_code = kEnglish;

    // Two titles, the first with three chapters and the second with one, all of them in program
    // chain 1.
    for (const unsigned chapter_count : {3, 1}) {
        TTU& chapters = file.chapters.Append().second;
        for (unsigned number = 1; number <= chapter_count; ++number) {
            chapters.emplace_back().pgc_number = 1;
            chapters.back().program_number = number;
        }
    }
    file.program_chains.entries = {ChainOfThreePrograms(), ChainOfThreePrograms()};
    file.menus = EnglishMenus<VTSM_PGCI_UT>();
    // Only the second of the two time maps gets an entry; the first stays empty.
    file.time_maps.emplace().Resize(2);
    file.time_maps->entries[1].header.time_unit = 4;
    MAP_EN& moment = file.time_maps->entries[1].entries.emplace_back();
    moment.discontinuity = true;
    moment.start_sector = 77;
    file.menu_cell_addresses = file.title_cell_addresses = CellAddresses();
    file.menu_vobu_addresses.emplace().entries = {0};
    file.title_vobu_addresses.entries.assign(511, 9);  // Fills its sector exactly.
    return file;
}

VMGI FullManager(const VTSI& title_set) {
    VMGI file;
    file.management.VMG_ID = "DVDVIDEO-VMG";
    file.management.vmg_end_sector = 100;
    file.management.vmgi_end_sector = 20;
    file.management.category.region_mask = 0xFD;
    file.management.volume_set.volume_count = file.management.volume_set.volume_number = 1;
    file.management.title_set_count = 1;
    file.first_play = JumpingChain();

    TT_SRP& title = file.titles.entries.emplace_back();
    title.playback_type.chapter_search_prohibited = true;
    title.chapter_count = 3;
    title.VTS_TTN = 1;
    file.menus = EnglishMenus<VMGM_PGCI_UT>();
    PTL_MAI& country = file.parental_management.emplace().Append().second;
    for (PTL_LVLI& level : country) level.title_sets = {0};
    country[0].title_sets = {0x8000};
    file.title_set_attributes.Append().second.attributes = title_set.management.attributes;
    TXTDT_LU& texts = file.text_data.emplace().Append().second;
    texts.items.resize(2);
    texts.text.assign(10, 'x');
    file.menu_cell_addresses = CellAddresses();
    file.menu_vobu_addresses.emplace().entries = {0, 10};
    return file;
}

/// The two files in a folder, as libdvdread sees them.
class InformationFilesOnDisc : public testing::Test {
protected:
    // The title set has to exist before the manager, which copies its stream attributes.
    void SetUp() override {
        VTSI title_set = FullTitleSet();
        VMGI manager = FullManager(title_set);
        title_set.Layout();
        manager.Layout();
        test::WriteFile(folder_ / "VIDEO_TS/VIDEO_TS.IFO", Written(manager));
        test::WriteFile(folder_ / "VIDEO_TS/VTS_01_0.IFO", Written(title_set));
    }

    test::TempDir folder_;
};

TEST_F(InformationFilesOnDisc, AnotherReaderFindsEveryTableOfTheManager) {
    test::DVDReader reader(folder_.Path());
    const ifo_handle_t* ifo = &reader.Open(0);
    ASSERT_TRUE(ifo->pgci_ut && ifo->ptl_mait && ifo->txtdt_mgi && ifo->menu_c_adt && ifo->menu_vobu_admap);
    EXPECT_EQ(reader.Complaints(), "");
    EXPECT_EQ(ifo->vmgi_mat->vmg_category, 0x00FD'0000u);
    // The 1024 bytes of management data are followed by the first-play chain: 236 bytes of general
    // data and a command table of 8 + 8 bytes. That makes 1276 bytes, the last of them at 1275.
    EXPECT_EQ(ifo->vmgi_mat->vmgi_last_byte, 1275u);
    // The command begins with 0x3002, so finding 0x02 in the second byte shows that the high byte
    // is written first.
    EXPECT_EQ(ifo->first_play_pgc->command_tbl->pre_cmds[0].bytes[1], 0x02);
    EXPECT_EQ(ifo->tt_srpt->title[0].nr_of_ptts, 3);
    EXPECT_EQ(ifo->tt_srpt->title[0].pb_ty.chapter_search_or_play, 1);
    EXPECT_EQ(ifo->pgci_ut->lu[0].lang_code, kEnglish);
    EXPECT_EQ(ifo->pgci_ut->lu[0].pgcit->nr_of_pgci_srp, 2);
    // The 0x8000 stored as the sole mask of country[0] turns up in libdvdread's array under title
    // set 1 and level index 7.
    EXPECT_EQ(ifo->ptl_mait->countries[0].pf_ptl_mai[1][7], 0x8000);
    EXPECT_EQ(ifo->vts_atrt->vts[0].vtstt_audio_attr[0].channels, 5);
}

TEST_F(InformationFilesOnDisc, AnotherReaderFindsEveryTableOfATitleSet) {
    test::DVDReader reader(folder_.Path());
    const ifo_handle_t* ifo = &reader.Open(1);
    ASSERT_TRUE(ifo->pgci_ut && ifo->vts_tmapt && ifo->menu_c_adt && ifo->menu_vobu_admap);
    EXPECT_EQ(reader.Complaints(), "");
    EXPECT_EQ(ifo->vtsi_mat->vts_video_attr.display_aspect_ratio, 3);
    EXPECT_EQ(ifo->vtsi_mat->vts_subp_attr[31].lang_code, kEnglish);
    EXPECT_EQ(ifo->vts_ptt_srpt->title[0].ptt[2].pgn, 3);
    EXPECT_EQ(ifo->vts_ptt_srpt->title[1].nr_of_ptts, 1);
    // The discontinuity flag occupies the top bit and the start sector, 77, the low end of the
    // same word.
    EXPECT_EQ(ifo->vts_tmapt->tmap[1].map_ent[0], 0x8000'0000u + 77);
    EXPECT_EQ(ifo->vts_c_adt->cell_adr_table[4].last_sector, 49u);
    // A 4-byte header and 511 addresses of 4 bytes make 2048, so the last byte is 2047.
    EXPECT_EQ(ifo->vts_vobu_admap->last_byte, 2047u);

    const pgc_t& chain = *ifo->vts_pgcit->pgci_srp[1].pgc;
    EXPECT_EQ(chain.playback_time.minute, 0x12);
    // No frame value was set in the chain, so 0xC0 is what the record writes by default.
    EXPECT_EQ(chain.playback_time.frame_u, 0xC0);
    EXPECT_EQ(chain.prohibited_ops.video_pres_mode_change, 1);
    // The available flag gives 0x80 and the stream number 5, together the high byte 0x85.
    EXPECT_EQ(chain.audio_control[0], 0x8500);
    EXPECT_EQ(chain.palette[15], 0x80u);
    // One pre-command and two post-commands of 8 bytes follow an 8-byte header, 32 bytes in all.
    EXPECT_EQ(chain.command_tbl->last_byte, 31);
    EXPECT_EQ(chain.program_map[2], 4);
    // General data and commands end at 236 + 32 = 268; the three bytes of the program map bring
    // that to 271, and the cell table starts at the next even offset.
    EXPECT_EQ(chain.cell_playback_offset, 272);
    EXPECT_EQ(chain.cell_playback[4].stc_discontinuity, 1);
    EXPECT_EQ(chain.cell_position[4].cell_nr, 5);
}

template <typename File>
void ExpectReadsBack(File file, std::uint32_t sectors) {
    EXPECT_EQ(file.Layout(), sectors * 2048);
    const std::string bytes = Written(file);
    ASSERT_EQ(bytes.size(), sectors * 2048);

    File copy;
    std::istringstream whole(bytes);
    copy.Read(whole);
    EXPECT_FALSE(whole.fail());
    // The addresses are worked out again from what was read, and must come out the same for the
    // bytes to match.
    copy.Layout();
    EXPECT_TRUE(Written(copy) == bytes);

    // Reading must reach the very last byte of the last sector, so a file one byte short has to
    // set the stream's fail state.
    std::istringstream truncated(bytes.substr(0, bytes.size() - 1));
    copy.Read(truncated);
    EXPECT_TRUE(truncated.fail());
}

// Menus, time maps and the two menu address tables raise a title set from 5 sectors to 9. Menus,
// parental data, texts and the two menu address tables raise the manager from 3 to 8; its
// first-play chain shares the first sector.
TEST(InformationFiles, TakeASectorForEachTablePresentAndReadBackUnchanged) {
    ExpectReadsBack(VMGI(), 3);
    ExpectReadsBack(VTSI(), 5);
    ExpectReadsBack(FullTitleSet(), 9);
    ExpectReadsBack(FullManager(FullTitleSet()), 8);
}

// Clear resets the contents of nested entries but does not drop them: the title, the first-play
// chain and its pre-command are still there afterwards, holding default values.
TEST(InformationFiles, ClearingRestoresTheDefaultsAndKeepsTheEntries) {
    VMGI manager = FullManager(FullTitleSet());
    manager.Clear();
    std::string management(1024, '\0');
    management[0x21] = 0x10;
    management[0x2A] = 0x01;
    EXPECT_EQ(Written(manager.management), management);
    EXPECT_EQ(Written(manager.titles.entries.at(0)), Hex("00 01 0000 0000 01 00 00000000"));
    EXPECT_EQ(manager.first_play->commands->pre_commands.at(0), 0u);
}

TEST(InformationFiles, ALanguageUnitsTextRunsToItsEndAddress) {
    VMGI manager = FullManager(FullTitleSet());
    EXPECT_EQ(manager.text_data->Layout(), 20u + 8 + 226);
    // Addresses count from zero and name the last byte: 0xFD is 253 for the 254 bytes of the whole
    // table, and 0xE1 is 225 for the unit's 226. The unit starts at 0x1C, which is 20 + 8.
    EXPECT_EQ(Written(*manager.text_data).substr(12, 20),
              Hex("0000 0001 000000FD 0000 0000 0000001C 0000 00E1"));
}

TEST(HighlightInformation, PlacesTheLastButtonAtItsEnd) {
    HLI highlight;
    highlight.general.status = 1;
    highlight.general.button_mode.group_count = 1;
    highlight.general.button_count = 36;
    highlight.color_sets[0].action.contrasts.emphasis2 = 0xF;
    BTNI& button = highlight.buttons[35];
    button.position.color_number = 1;
    button.position.end_x = 720;
    button.position.start_y = 1;
    button.neighbours.right = 35;
    button.command = kJumpToTitle1;

    const std::string bytes = Written(highlight);
    EXPECT_EQ(bytes.substr(0, 30),
              Hex("0001 00000000 00000000 00000000 1000 0024 0000 0000 00000000 0000F000"));
    // Button 36 starts at 22 + 24 + 35 * 18 = 676. In its first three bytes colour 1 gives
    // 0x400000 and the end at x = 720 gives 0x2D0; the start at y = 1 gives 0x1000 in the next
    // three, and neighbour 35 is 0x23.
    EXPECT_EQ(bytes.substr(676), Hex("4002D0 001000 00000023 3002000000010000"));
}

}  // namespace
