/*
 * Checks the tables of a disc's information files against small projects and made-up volumes. The
 * time map and angle block tests feed their builders directly with VOBUs, laid out by hand or by
 * the mux planner. The InformationBuilders tests edit a project, call Build() to plan it and run
 * Navulator, and then read the finished tables through Manager() and Chains(). Build() may be
 * called again after each change, but it replaces the plan, so references into the tables end
 * there.
 */
#include <gmock/gmock.h>

#include "core/errors/ifo_messages.h"
#include "core/util/tickler.h"
#include "dvd/driver/planning/navulator.h"
#include "dvd/ifo/information_files.h"
#include "dvd/mux/mux_planner.h"
#include "dvd/mux/synthetic_volume.h"
#include "dvd/navigation/commands/destination_numbers.h"
#include "dvd/navigation/info/address_builders.h"
#include "dvd/navigation/info/attribute_builders.h"
#include "dvd/navigation/info/cell_playback.h"
#include "dvd/navigation/info/dvd_nav_writer_rt_stream.h"
#include "dvd/navigation/info/text_data_builder.h"
#include "dvd/navigation/info/time_map_filler.h"
#include "dvd/navigation/navigation_fixture.h"
#include "dvd/plan/planner_fixture.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/settings/vol_info_editor.h"
#include "schema/deduva/text_data.h"
#include "schema/deduva/text_data_srp.h"
#include "support/files.h"

namespace {

using testing::ElementsAre;

/// "unit: sector sector ...", with a "!" at a discontinuity. VOBU n lies at sector n.
std::string MapOf(const std::vector<std::vector<double>>& cells, VideoType type = VideoType::PAL) {
    test::SyntheticVolume volume;
    CVNode& vob = volume.VOBS().AppendBlock(BlockType::Contiguous).AppendVNode();
    // Adds up the play times as the VOBUs hold them, since Begin() needs the whole length before
    // the first cell is filled in.
    Ticks play_time = 0;
    for (const std::vector<double>& durations : cells) {
        CCellNode& cell = vob.AppendCell();
        for (const double seconds : durations) {
            CVobuNode& vobu = cell.AppendVOBU();
            // The count already includes the new VOBU, so the first lies at sector 0, and the
            // numbers run on from one cell to the next.
            vobu.SetLBN(vob.GetVOBUCount() - 1);
            vobu.SetPlayTime(SecondsToTicks(seconds));
            play_time += vobu.GetPlayTime();
        }
    }

    VTS_TMAP map;
    // The unit asked for. The filler may change it: a title too short for a single entry comes
    // back with 0.
    map.header.time_unit = 1;
    TimeMapFiller filler(map);
    filler.Begin(play_time, type);
    // Cells go in by playing order, between Begin() and End(), as an entry's time depends on all
    // that played before it.
    for (const CCellNode& cell : vob.GetCells()) filler.Fill(cell);
    filler.End();

    std::string text = std::to_string(map.header.time_unit) + ":";
    for (const MAP_EN& entry : map.entries) {
        text += " " + std::to_string(entry.start_sector) + (entry.discontinuity ? "!" : "");
    }
    return text;
}

TEST(TimeMap, NamesTheVOBUThatPlaysAtEachUnit) {
    const test::CapturedDiagnostics silence;
    // Entries start at one unit, not at zero: at 1 s VOBU 1 plays, at 2 s VOBU 2. At 3 s the title
    // is over, so there is no third entry. The last one bears the mark because its cell ends
    // there.
    EXPECT_EQ(MapOf({{1, 1, 1}}), "1: 1 2!");
    EXPECT_EQ(MapOf({{1, 1, 1}}, VideoType::NTSC), "1: 1 2!");
    // VOBU 1 plays from 0.5 to 2.5 s and so answers for both 1 s and 2 s. The second entry is the
    // last in its cell and is marked. The cell from 2.5 to 2.75 s contains no full second and gets
    // no entry; at 3 s VOBU 3 plays.
    EXPECT_EQ(MapOf({{0.5, 2}, {0.25}, {1}}), "1: 1 1! 3!");
    // The only full second falls on the end of the title, where nothing plays any more.
    EXPECT_EQ(MapOf({{0.5, 0.5}}), "0:");
    // 2049 s need entries for 1 to 2048 s, as the end itself has none. Half a second more needs an
    // entry for 2049 s, which is one too many.
    EXPECT_NO_THROW(MapOf({{2049}}));
    EXPECT_QK_X(MapOf({{2049.5}}), msg::kTimeMapTooLong);
}

TEST(AngleBlock, IsAddressedUnitByUnit) {
    test::SyntheticVolume volume;
    // 20 GOPs at 9 to a cell give each angle cells of 9, 9 and 2.
    const test::SyntheticVOB angle{.gops = 20, .gops_per_cell = 9, .video_rate = 3e6, .audio = {}};
    CBlockNode& block = volume.AddBlock(BlockType::Angle, {angle, angle, angle});
    PGNode& program = volume.VOBS().GetParent().GetNavNode().AppendTitlePGCNode().AppendPGNode();
    for (CVNode& vob : block.GetVNodes()) {
        // The ID has to be set before the cell reference is appended: the reference copies it, and
        // appending raises the count that it comes from. The angles get 1, 2 and 3.
        vob.SetVOBID(program.GetCellCount() + 1);
        program.AppendCellRef().SetVOBAndCell(vob.GetVOBID(), 1);
    }
    // Constructing the planner does the work: it lays out the volume and so gives the VOBUs the
    // sectors that the builders below read.
    MuxPlanner(volume.VOBS(), Tickler());

    std::uint32_t next_unit = 0;
    for (const C_PBI& playback : BuildCellPlayback(program, VideoType::PAL)) {
        // The first interleaved units of the angles lie one behind the other: each cell starts in
        // the sector after the end of the previous angle's first unit.
        EXPECT_EQ(playback.C_FVOBU_SA, next_unit);
        next_unit = playback.C_FILVU_EA + 1;
    }

    const std::vector<VOBU_AD> vobus = BuildVOBUAddresses(volume.VOBS()).entries;
    // Three angles of 20 VOBUs each.
    EXPECT_EQ(vobus.size(), 60u);
    // The units of the angles alternate on the disc, so listing the VOBUs angle by angle would not
    // give ascending addresses.
    EXPECT_TRUE(std::ranges::is_sorted(vobus, {}, &VOBU_AD::Get32));

    const std::vector<CPI> pieces = BuildCellAddresses(volume.VOBS()).entries;
    for (const CVNode& vob : block.GetVNodes()) {
        for (const CCellNode& cell : vob.GetCells()) {
            for (const CVobuNode& vobu : cell.GetVOBUs()) {
                // A cell of an angle is cut into pieces with other angles between them. A piece
                // counts only if it holds the whole VOBU and names its cell; one that holds it
                // under another VOB fails at once.
                const auto holds_it = [&](const CPI& piece) {
                    if (vobu.GetLBN() < piece.start_sector || vobu.GetLastLBN() > piece.end_sector)
                        return false;
                    EXPECT_EQ(piece.C_VOB_IDN, vob.GetVOBID());
                    return piece.C_IDN == cell.GetCellID();
                };
                // Exactly one: none would leave the VOBU without an address, and two would mean
                // overlapping pieces.
                EXPECT_EQ(std::ranges::count_if(pieces, holds_it), 1);
            }
        }
    }
}

TEST(AngleBlock, HasACellForEveryAngleAndOneCommandForThemAll) {
    AVTree project;
    CVolumePlan plan(&project);
    const test::TitleSetAuthor author(plan);
    const PGCEditor pgc = author.AddTitle();
    // Three angles are declared but only two video tracks follow, so the third angle has to get
    // its cells without a track of its own.
    pgc.GetTT().SetAGL_Ns(3);
    for (const char* session : {"first", "second"}) {
        pgc.AddTrack(ETrackType::Video)
            .InsertSegment(session, 1, "stream", Stream::eStreamClassMPEGVideo, 0, 20.02);
    }
    author.AddChapter(pgc, 10.01).SetEntryPointType(EPType::JumpPoint);
    // One command for each entry point, to see whether it is repeated for each angle.
    for (const EntryPointEditor& entry : pgc.GetEntryPointArray()) entry.GetCellCommandArray().Append();
    author.Plan();

    std::string cells;
    const PGNode& program = author.Titles().GetNavNode().GetPGCNodes().at(0).GetPGNodes().at(0);
    for (const C_PBI& cell : BuildCellPlayback(program, VideoType::NTSC)) {
        // The mode is an index into the string: 0 outside a block, then first, middle and last
        // cell of one.
        cells += "-FML"[cell.category.block_mode.Get32()] + std::to_string(cell.category.command_number);
    }
    // Two chapters with three angles make six cells, and the three of a block share a command
    // number.
    EXPECT_EQ(cells, "F1M1L1F2M2L2");

    const DestinationNumbers numbers(plan, pgc);
    // The first chapter takes up cells 1 to 3, one for each angle, so the second begins at cell 4.
    EXPECT_EQ(numbers.Cell(pgc.GetEntryPoint(1).Name()), 4u);
    EXPECT_EQ(numbers.ResumeCell(pgc.GetEntryPoint(1).Name()), 4u);
}

/// The builders on program chains without media, and so on a plan without VOBUs.
class InformationBuilders : public NavigationTest {
protected:
    /// Gives every title of the project a node with that many programs of that many cells.
    void Build(std::uint32_t programs = 1, std::uint32_t cells = 1) {
        // A new plan each time, so that a test can change the project and build again without
        // remains of the former tables.
        built_ = std::make_unique<CVolumePlan>(&tree_);
        root_.UpdateTitleTypes();
        for (const VTSEditor& title_set : root_.GetVTSArray()) {
            CVTSNode& node = built_->AppendVTS(title_set.Name());
            node.GetTitle().GetVOBS().AppendBlock(BlockType::Contiguous).AppendVNode().AppendCell();
            for (const SRPEditor& pointer : title_set.GetTitleSRPArray()) {
                PGCNode& pgc = node.GetTitle().GetNavNode().AppendTitlePGCNode();
                pgc.SetRef(pointer.GetBPIDReference());
                while (pgc.GetPGCount() < programs) {
                    // The loop moves on through its body: each appended cell raises the count it
                    // tests. Build(2, 3) gives two programs of three cells, which start at cells 1
                    // and 4.
                    for (PGNode& program = pgc.AppendPGNode(); program.GetCellCount() < cells;) {
                        program.AppendCellRef();
                    }
                }
            }
        }
        // Fills in the tables that the tests read, and is where a project beyond the limits is
        // refused by an exception.
        Navulator(*built_).Run(false, Tickler());
    }

    // Answers the message of the refusal, or an empty string if the build went through. After a
    // refusal the plan stays unfinished until the next Build().
    std::string Refusal(std::uint32_t programs = 1, std::uint32_t cells = 1) {
        try {
            Build(programs, cells);
        } catch (const QK_X& error) {
            return error.what();
        }
        return "";
    }

    // Needs a Build() first, as the plan does not exist before.
    const VMGI& Manager() const { return built_->GetVMGNode().GetVMGI(); }
    // Looks at the first title set of the fixture only; titles added to vts_b_ do not show here.
    const VTS_PGCIT& Chains() const { return built_->FindVTS(vts_a_).GetVTSI().program_chains; }

    std::unique_ptr<CVolumePlan> built_;
};

TEST_F(InformationBuilders, NameTheLimitThatAProjectPasses) {
    using testing::HasSubstr;
    const PGCEditor title = AddTitle(vts_a_, 1);
    // 85 programs of 3 cells make 255, just allowed; 64 of 4 make 256.
    EXPECT_EQ(Refusal(85, 3), "");
    EXPECT_THAT(Refusal(64, 4), HasSubstr("More than 255 cells in PGC."));
    EXPECT_EQ(Refusal(99, 1), "");
    EXPECT_THAT(Refusal(100, 1), HasSubstr("More than 99 programs"));

    for (int count = 0; count < 128; ++count) title.GetPreCommandArray().Append();
    EXPECT_EQ(Refusal(), "");
    // The 129th command. Cell commands count together with pre and post commands against one limit
    // of 128.
    title.GetEntryPoint(0).GetCellCommandArray().Append();
    EXPECT_THAT(Refusal(), HasSubstr("More than 128 commands"));

    while (title.GetEPCount() < 1000) title.GetEntryPointArray().AppendCopy(title.GetEntryPoint(1));
    // The surplus command is still there, yet the chapters have to be named now. The same holds
    // for the titles and title sets below, so the order of these steps matters: each adds a breach
    // that is reported ahead of the former ones.
    EXPECT_THAT(Refusal(), HasSubstr("More than 999 chapters"));
    while (root_.GetTTCount() < 100) root_.GetVTS(vts_b_).GetTTArray().Append();
    EXPECT_THAT(Refusal(), HasSubstr("More than 99 titles"));
    while (root_.GetVTSCount() < 100) root_.AddVTS();
    EXPECT_THAT(Refusal(), HasSubstr("More than 99 title sets"));
}

TEST_F(InformationBuilders, LinkTheProgramChainsOfATitleAndDropADanglingLink) {
    const PGCEditor entry = AddTitle(vts_a_, 1);
    const PGCEditor next = AddTitle(vts_a_, 1, Entry::No);
    entry.SetNextPGCRef(next.Name());
    // No chain has this name; the number has to come out as 0, which means no link, and the build
    // must not fail.
    entry.SetGoUpPGCRef("gone");
    entry.SetUOPProhibited(4, true);
    entry.SetUOPProhibited(24, true);
    Build(2, 3);

    const PGCI& chain = Chains().entries.at(0);
    EXPECT_EQ(chain.general.navigation.next_pgc, 2u);
    EXPECT_EQ(chain.general.navigation.go_up_pgc, 0u);
    // The index of a user operation is not its bit number: index 4 does not come out as bit 4.
    EXPECT_EQ(chain.general.prohibited_operations, 1u << 24 | 1u);
    // The first cell of each program: 1, and 4 after three cells.
    EXPECT_THAT(*chain.program_map, ElementsAre(1u, 4u));
    EXPECT_EQ(Manager().titles.entries.at(0).playback_type.ToBytes()[0], 0x7D);

    // The fifth chapter of the title is the second of `next`. The bytes are two numbers of 16
    // bits, high byte first: program chain 2, program 2.
    const PTT_SRP fifth = built_->FindVTS(vts_a_).GetVTSI().chapters.entries.at(0).at(4);
    EXPECT_THAT(fifth.ToBytes(), ElementsAre(0, 2, 0, 2));
}

TEST_F(InformationBuilders, MakeAParentalBlockOfEachRunOfOneGroup) {
    std::uint32_t number = 0;
    for (const char* group : {"a", "a", "a", "b", "b", "", "c"}) {
        AddTitle(vts_a_, ++number).SetParentalGroupIDReference(group);
    }
    const auto block_bits = [&] {
        std::vector<int> bits;
        for (const VTS_PGCI_SRP& pointer : Chains().search_pointers) bits.push_back(pointer.ToBytes()[1]);
        return bits;
    };
    const auto overview = root_.GetVMG().GetOverview();
    overview.SetInitialHasPTL(true);
    overview.SetParentalCountries(0, "ZZ");
    Build();
    // The run of three has a first, a middle and a last chain, the run of two only a first and a
    // last. A title without a group belongs to no block, and neither does the only one of group
    // "c".
    EXPECT_THAT(block_bits(), ElementsAre(0x50, 0x90, 0xD0, 0x50, 0xD0, 0, 0));
    // Refers into the current plan, so it must not be used after the second Build().
    const PTL_MAI& levels = Manager().parental_management->entries.at(0);
    EXPECT_THAT(levels.front().title_sets, ElementsAre(0x4000u, 0x4000u));
    EXPECT_THAT(levels.back().title_sets, ElementsAre(1u, 1u));

    overview.SetParentalCountriesSize(0);
    Build();
    // The titles still name their groups, but without a country there are no parental levels, and
    // so no blocks.
    EXPECT_THAT(block_bits(), testing::Each(0));
}

TEST_F(InformationBuilders, RaiseTheTimeUnitOfALongTitleAndGiveAShortOneNone) {
    AddTitle(vts_a_, 1).SetUserPlayTime(3600);
    AddTitle(vts_a_, 2).SetUserPlayTime(0.5);
    Build();
    // One entry a second would take about 3600, more than a time map holds; at two seconds some
    // 1800 are enough. The unit chosen is written back to the project.
    EXPECT_EQ(root_.GetPGC(0).GetTimeInterval(), 2u);
    EXPECT_FALSE(Manager().titles.entries.at(0).playback_type.time_play_prohibited);
    // Half a second is shorter than one unit, so there is no time map to search by.
    EXPECT_TRUE(Manager().titles.entries.at(1).playback_type.time_play_prohibited);
}

TEST_F(InformationBuilders, DescribeEachAudioStreamAtItsPosition) {
    using Audio = DomainAudioAttributes;
    CVideoNode& domain = plan_.AppendVTS(vts_a_).GetTitle();
    // The stream in the middle is empty on purpose: the third must keep its place behind it.
    domain.GetInfo().AudioAttributes = {{Audio::Coding::DTS, 0, Audio::SamplingRate::k48000, 6},
                                        {},
                                        {Audio::Coding::LPCM, 24, Audio::SamplingRate::k96000, 2}};
    const StreamAttributesEditor declared = root_.GetVTS(vts_a_).GetTitleStreamAttributes();
    declared.GetAudio().SetStreamCount(3);
    // Position 2 counts from 0, so the language goes to the third stream and the others declare
    // none.
    declared.GetAudio().SetStreamAttributes(2, {1, Deduva::kEnglish, 3});

    const auto bytes = BuildTitleAttributes(domain, declared, AssetComplianceLevel::Strict).ToBytes();
    // After the count come eight bytes for each stream. The empty one is written as zeros, so that
    // the attributes of the third still stand at its position.
    EXPECT_EQ(test::Bytes(bytes.begin(), bytes.begin() + 28),
              test::FromHex("4300 0003 C0C5000000000000 0000000000000000 8491656E00030000"));

    // A menu counts the streams that it has, whatever was declared.
    EXPECT_EQ(BuildMenuAttributes(domain, declared).audio_count, 2u);
    domain.GetInfo().AudioAttributes.clear();
    EXPECT_EQ(BuildMenuAttributes(domain, declared).audio_count, 0u);
    // and has one subpicture stream at most, as an older project may declare more.
    declared.GetSubpicture().SetStreamCount(3);
    EXPECT_EQ(BuildMenuAttributes(domain, declared).subpicture_count, 1u);

    // Every bit of the field is set.
    domain.GetInfo().HorizontalResolution = 640;
    EXPECT_EQ(BuildTitleAttributes(domain, declared, AssetComplianceLevel::Relaxed).video.picture_resolution,
              3u);
    // A menu takes no compliance level, so a width that the relaxed title has just accepted is
    // refused here.
    EXPECT_QK_X(BuildMenuAttributes(domain, declared), msg::kIllegalPictureResolution);
}

TEST_F(InformationBuilders, AddressTheItemsAndTextsOfALanguageWithinItsLimits) {
    const VMGEditor manager = root_.GetVMG();
    manager.SetID("DISC");
    const auto items = manager.GetTextDataArray().Append().GetSRPArray();
    const auto add = [&](std::uint32_t code, const std::string& text) {
        const TextDataSRPEditor item = items.Append();
        item.SetIDCD(code);
        item.SetByteText(text);
    };
    add(1, "Name");
    add(2, "T1");
    add(2, "");

    const TXTDT_MG table = BuildTextData(manager);
    const TXTDT_LU& unit = table.entries.at(0);
    // The ID is padded with blanks to its fixed length of twelve characters.
    EXPECT_EQ(table.header.id.View(), "DISC        ");
    // A tab ends each text. The empty one adds nothing, not even its tab.
    EXPECT_EQ(std::string(unit.text.begin(), unit.text.end()), "Name\tT1\t");
    // "Name" and its tab take five bytes, so "T1" follows five bytes after the start of the texts
    // at 16. An empty text has the address 0.
    EXPECT_EQ(unit.items.at(1).text_address, 21u);
    EXPECT_EQ(unit.items.at(2).text_address, 0u);
    EXPECT_EQ(unit.header.title_items_addresses[1], 216u);

    // One byte more than a 16-bit number can count, even without the texts already there.
    add(1, std::string(65'536, 'x'));
    EXPECT_QK_X(BuildTextData(manager), msg::kTextUnitTooLarge);
    // The oversized text has to go first, or it would be refused again before the titles are
    // counted.
    items.Clear();
    while (items.Size() < 100) add(2, "");
    // The items have no text, so it is their number alone, 100 of code 2, that passes the limit.
    EXPECT_QK_X(BuildTextData(manager), msg::kTooManyTitleTexts);
}

TEST_F(InformationBuilders, TheFileOfAnEncryptedDiscHasAHeaderBeforeEachSector) {
    root_.GetVolInfo().SetDiscEncryptionStatus(DDPMasterDefs::eDiscEncryptionStatus::Encrypted);
    AddTitle(vts_a_, 1);
    Build();
    // These marks belong to the plan, not to the project, so they can be set only once Build() has
    // made it.
    built_->SetVolumeFlag(true);
    built_->GetVMGNode().SetCopyrighted(true);
    built_->GetVMGNode().SetCGMS(3);

    // Larger than the file, so that the count read shows the file's whole size and not that of the
    // buffer.
    test::Bytes bytes(10'000);
    // Three sectors of 2048 bytes, each with a header of six: 2054 bytes apiece.
    ASSERT_EQ(dvd_nav_writer_rt_stream(*built_, "VIDEO_TS.BUP", true).read(bytes).count, 3 * 2054u);
    // The header of the second sector, which follows directly on the first 2054 bytes.
    EXPECT_EQ(test::Bytes(&bytes[2054], &bytes[2060]), test::FromHex("B0 00 00 00 00 00"));
    // Offset 0x2F of the first sector, moved on by the header before it. This has to be looked at
    // before the next read overwrites the buffer.
    EXPECT_EQ(bytes[6 + 0x2F], 1);
    EXPECT_EQ(dvd_nav_writer_rt_stream(*built_, "VIDEO_TS.IFO", false).read(bytes).count, 3 * 2048u);
    // The stream serves the information files only; for a video object file it yields nothing.
    EXPECT_EQ(dvd_nav_writer_rt_stream(*built_, "VTS_01_1.VOB", false).read(bytes).count, 0u);
}

}  // namespace
