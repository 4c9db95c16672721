/*
 * Tests the information file writers at the edges of their input: descriptions the tables cannot
 * hold, empty tables, long names, missing parts and folders that do not exist. Most tests call
 * DescribeDisc(), change disc_ and then build single writers taken from Plan(), comparing the
 * bytes or the error code. The limits run as a table of cases, each tried on the check itself and
 * on the writers that depend on it. The folder tests go through BuildInfoFiles() and
 * WriteInfoFiles() and look at the files on disk.
 */
#include <fstream>
#include <functional>

#include <gmock/gmock.h>

#include "core/errors/authoring_messages.h"
#include "core/errors/file_error.h"
#include "core/errors/general_messages.h"
#include "schema/deduva/vst.h"
#include "support/errors.h"
#include "support/files.h"
#include "vcd/info/described_disc.h"
#include "vcd/info/entries_writer.h"
#include "vcd/info/info_file_limits.h"
#include "vcd/info/info_writer.h"
#include "vcd/info/lot_writer.h"
#include "vcd/info/psd_writer.h"
#include "vcd/info/search_writer.h"
#include "vcd/info/tracks_writer.h"
#include "vcd/volume/info_file_set.h"

namespace {

using test::Bytes;
using test::FromHex;
using test::Slice;

class InfoWriterTest : public test::DescribedDisc {
protected:
    // Makes the plan at first use, so that a test can still change the project type before the
    // plan is made from root_. Later calls return the same plan, and with it the writers already
    // built.
    SVCDVolumePlan& Plan() {
        if (!plan_) plan_ = std::make_unique<SVCDVolumePlan>(root_);
        return *plan_;
    }

    std::unique_ptr<SVCDVolumePlan> plan_;
};

struct LimitCase {
    const char* name;
    // Applied after DescribeDisc(), so it changes one thing in a description that is otherwise
    // accepted.
    std::function<void(const SVCDEditor&)> change;
    std::int32_t code;
    bool lists;  ///< Found by the writers of the play sequence, else by those of the tracks.
};

// Most cases go just past a limit. Track 0 is the menu's segment item and track 2 is title B.
// Track numbers start at 0, so 98 is the ninety-ninth MPEG track. With 150 sectors to a segment,
// 1981 * 150 sectors need one segment more than the 1980 allowed. The offset 0x10004 would be cut
// to 0004, the right value for list 2, so without the check the loss would go unseen.
const LimitCase kLimitCases[] = {
    {"FiveHundredAndOneEntries",
     [](const SVCDEditor& disc) {
         // The disc already has three entries, and 3 + 498 = 501.
         for (int i = 0; i < 498; ++i) disc.GetTrack(2).AddEP().SetSectorAddress(3000 + i);
     },
     msg::kTooManyChapterPoints.code, false},
    {"NinetyNineMPEGTracks", [](const SVCDEditor& disc) { disc.GetTrack(2).SetAVTrackNo(98); },
     msg::kTooManyTitles.code, false},
    {"TooManySegments", [](const SVCDEditor& disc) { disc.GetTrack(0).SetNoOfSectors(1981 * 150); },
     msg::kNotSupportedInVCD.code, false},
    {"ATrackCountThatIsNotTheTracks", [](const SVCDEditor& disc) { disc.SetNumOfTracks(1); },
     msg::kInternalSoftwareError.code, false},
    {"AnOffsetBeyondSixteenBits", [](const SVCDEditor& disc) { disc.GetListID(2).SetListIDOffset(0x10004); },
     msg::kNotSupportedInVCD.code, true},
    {"AReservedOffset", [](const SVCDEditor& disc) { disc.GetPlayList(0).SetNextListOffsetX(0xFFFE); },
     msg::kNotSupportedInVCD.code, true},
    {"TooManySelections",
     [](const SVCDEditor& disc) {
         // With the menu's own three selections this makes 256, one more than the byte for the
         // count can hold.
         for (int i = 0; i < 253; ++i) disc.GetSelectList(0).AddSOF();
     },
     msg::kNotSupportedInVCD.code, true},
    {"TooManyPlayItems", [](const SVCDEditor& disc) { disc.GetPlayList(0).SetNoOfItems(256); },
     msg::kNotSupportedInVCD.code, true},
};

class DescriptionLimitsTest : public InfoWriterTest, public testing::WithParamInterface<LimitCase> {};

// A description that the tables cannot hold is refused by its check and by every writer that reads the part.
TEST_P(DescriptionLimitsTest, IsRefusedBeforeAnythingIsWritten) {
    DescribeDisc();
    GetParam().change(disc_);
    const std::int32_t code = GetParam().code;
    // The writers check both kinds of offset, whichever they write: the extended writer refuses a
    // plain offset that is too large, and the plain table refuses a reserved extended one.
    if (GetParam().lists) {
        EXPECT_QK_X(SVCDLimits::CheckLists(disc_), code);
        EXPECT_QK_X(Plan().GetLotWriter().Build(), code);
        EXPECT_QK_X(Plan().GetPSDXWriter().Build(), code);
    } else {
        EXPECT_QK_X(SVCDLimits::CheckTracks(disc_), code);
        EXPECT_QK_X(Plan().GetInfoWriter().Build(), code);
        EXPECT_QK_X(Plan().GetEntriesWriter().Build(), code);
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, DescriptionLimitsTest, testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InfoWriterTest, OffsetsToNowhereAndTheMarkerKeepTheirMeaning) {
    DescribeDisc();
    // The 32-bit value for nowhere is far beyond sixteen bits, yet it is accepted and becomes
    // FFFF. FFFD passes unchanged, while FFFE is refused as reserved.
    disc_.GetListID(3).SetListIDOffset(test::kNone);
    disc_.GetListID(4).SetListIDOffset(0xFFFD);
    // Two bytes for each identifier, so byte 4 is where list 2 begins, followed by lists 3 and 4.
    EXPECT_EQ(Slice(BuildAndWrite(Plan().GetLotWriter()), 4, 6), FromHex("0004 FFFF FFFD"));
}

TEST_F(InfoWriterTest, InfoNamesTheAlbumAndDescribesEverySegment) {
    DescribeDisc();
    // One sector more than a segment holds, so the menu now takes two segments.
    disc_.GetTrack(0).SetNoOfSectors(151);
    AddSegmentItem(150, /*pal=*/false);
    // Index 3 is the segment item just added, behind the menu and the two titles.
    disc_.GetTrack(3).SetVideoDescription(1);
    disc_.SetAlbumSetSeqNumber(3);
    // Seven start times, of which the file takes the first five; the two bytes after them stay
    // zero.
    for (std::uint32_t i = 1; i <= 7; ++i) disc_.GetVSTArray().Append().SetVolumeStartTime(i);
    // 4574 sectors are 60 seconds and 74 frames. The file gets 01 00 00, without the frames.
    disc_.SetFirstSegmentAddress(4574);

    // The name fills 16 bytes exactly: a short one is padded with blanks, a long one is cut, and
    // an empty one is replaced.
    const std::pair<std::string, std::string> albums[] = {{"", "VELMOSYS        "},
                                                          {"ABC", "ABC             "},
                                                          {"A twenty-one-char name", "A twenty-one-cha"}};
    for (const auto& [album, written] : albums) {
        disc_.SetAlbumID(album);
        const Bytes info = BuildAndWrite(Plan().GetInfoWriter());
        EXPECT_EQ(std::string(info.begin() + 10, info.begin() + 26), written);
        EXPECT_EQ(Slice(info, 26, 4), FromHex("0001 0000"));
        // Both MPEG tracks are PAL; the segment items between them take no flag.
        EXPECT_EQ(info[30], 0xC0);
        EXPECT_EQ(Slice(info, 48, 3), FromHex("01 00 00"));
        // One byte for each segment: 14 for the menu's first, 34 for its second, where 20
        // hexadecimal marks the continuation, then 04 for the added item and 00 past the last
        // segment.
        EXPECT_EQ(Slice(info, 56, 4), FromHex("14 34 04 00"));
        EXPECT_EQ(Slice(info, 2036, 12), FromHex("0001 0002 0003 0004 0005 0000"));
    }
    // Building resets the sequence number that was set to 3 above.
    EXPECT_EQ(disc_.GetAlbumSetSeqNumber(), 0u);
}

TEST_F(InfoWriterTest, EntriesBeyondTheCountAreEmpty) {
    DescribeDisc();
    // Tracks 1 and 2 are the titles; the menu's item at index 0 was given no entries.
    for (std::uint32_t i = 1; i <= 2; ++i) disc_.GetTrack(i).GetEPArray().Clear();
    const Bytes entries = BuildAndWrite(Plan().GetEntriesWriter());
    EXPECT_EQ(Slice(entries, 8, 4), FromHex("0200 0000"));
    // The unused part is zero to the end of the sector: 12 + 2036 = 2048.
    EXPECT_THAT(Slice(entries, 12, 2036), testing::Each(0));
}

TEST_F(InfoWriterTest, AnEmptySequenceIsItsEndAndAnEmptyTableLeadsNowhere) {
    // An identifier without any list: the sequence then consists of the end descriptor alone.
    disc_.AddListID();
    EXPECT_EQ(BuildAndWrite(Plan().GetPSDWriter()), FromHex("1F 00000000000000"));
    disc_.GetListIDArray().Clear();
    const Bytes lot = BuildAndWrite(Plan().GetLotXWriter());
    // With no identifiers at all, even the first two bytes are FF, which are zero as soon as there
    // is an entry 0.
    EXPECT_THAT(Slice(lot, 0, 65534), testing::Each(0xFF));
    EXPECT_EQ(Slice(lot, 65534, 2), FromHex("0000"));
}

TEST_F(InfoWriterTest, OnlyMenusHaveAreasAndAreasStayOnTheScreen) {
    DescribeDisc();
    // A title's chapter list, which names a play list's identifier too; and a button beyond two edges.
    const PGCEditor title = root_.GetPGC(1);
    // Makes room for identifier 5, so that the selection list added next can take 2 and clash with
    // play list 2.
    disc_.GetSelectList(0).SetListID(5);
    const SVCDSelectListEditor chapters = disc_.AddSelectList();
    chapters.SetListID(2);
    // Chain 1 is title A. Its domain is not a menu's, and that is what keeps the areas out of its
    // list.
    chapters.SetThisPGCIndex(1);
    chapters.SetWaitTimeForTimeout(9);
    // A sixth entry, since the identifiers now run from 0 to 5.
    disc_.AddListID();
    // The second pair is a size: the button reaches from 0.9 to 1.2 across and from -0.1 to 0.2
    // down, over the right and the top edge.
    items_.Get(3).SetNormalisedBounds(PiDRect({0.9, -0.1}, {0.3, 0.3}));
    EXPECT_TRUE(title.IsValid());

    const Bytes psd = BuildAndWrite(Plan().GetPSDXWriter());
    // List 2 is the title's selection list, not the play list of the same number.
    EXPECT_EQ(Slice(psd, 0, 24), FromHex("1A 00 00 01 0002 0000 0000 0000 0000 0000 00 00 0001 00000000"));
    // Selection lists come first, so the menu, now list 5, comes before lists 3 and 4.
    const std::size_t menu = 24;
    EXPECT_EQ(Slice(psd, menu + 4, 2), FromHex("0005"));
    // The areas begin at byte 26; 16 bytes are the four empty ones and 8 the first two buttons.
    // For the third, 0.9 * 255 gives E5, -0.1 is held at 00, 1.2 at FF, and 0.2 * 255 gives 33.
    EXPECT_EQ(Slice(psd, menu + 26 + 16 + 8, 4), FromHex("E5 00 FF 33"));
}

TEST_F(InfoWriterTest, ListsNeedTheirProgramChainAndAllTheirSelectionsAndItems) {
    DescribeDisc();
    const SVCDSelectListEditor menu = disc_.GetSelectList(0);
    // Each pair first breaks one thing and then restores it: two selections for three buttons, a
    // chain index beyond the last, which is 2, and an item count of 2 for a list with one item.
    const std::pair<std::function<void()>, std::function<void()>> breaks_and_mends[] = {
        {[&] { menu.GetSOFArray().Delete(2); }, [&] { menu.AddSOF().SetSelectionOffset(8); }},
        {[&] { menu.SetThisPGCIndex(3); }, [&] { menu.SetThisPGCIndex(0); }},
        {[&] { disc_.GetPlayList(1).SetNoOfItems(2); }, [&] { disc_.GetPlayList(1).SetNoOfItems(1); }},
    };
    for (const auto& [change, mend] : breaks_and_mends) {
        change();
        EXPECT_QK_X(Plan().GetPSDWriter().Build(), msg::kInternalSoftwareError);
        mend();
        // Succeeds again with the same writer, which shows that the change alone caused the error
        // and that a failed build leaves the writer usable.
        EXPECT_NO_THROW(Plan().GetPSDWriter().Build());
    }
}

TEST_F(InfoWriterTest, TheSearchTableGrowsBySectors) {
    // Has to come before the first call of Plan(), which makes the plan from root_.
    root_.SetProjectType(eProjectType::SVCD);
    SVCDSearchWriter& search = Plan().GetSearchWriter();
    search.BuildFromScanPoints({});
    // With no points the file is its header of 13 bytes, and it still occupies one sector.
    EXPECT_EQ(Written(search), FromHex("5345415243485356 0100 0000 01"));
    EXPECT_EQ(disc_.GetSearchSectors(), 1u);

    // The points around a sector's end: 13 + 3 * 678 = 2047 bytes fit in 2048, while 13 + 3 * 679
    // = 2050 need a second sector.
    for (const auto& [points, sectors] : {std::pair{678u, 1u}, {679u, 2u}}) {
        const std::vector<std::uint32_t> scan(points, 4575);
        search.BuildFromScanPoints(scan);
        EXPECT_EQ(search.Size(), 13 + 3 * points);
        EXPECT_EQ(disc_.GetSearchSectors(), sectors);
        // 4575 sectors are 61 seconds exactly, written as 01 01 00.
        EXPECT_EQ(Slice(Written(search), 13, 3), FromHex("01 01 00"));
    }
}

struct FolderCase {
    const char* name;
    eProjectType type;
    std::vector<std::string> files;  ///< In the order in which they are built.
};

class InfoFileFoldersTest : public InfoWriterTest, public testing::WithParamInterface<FolderCase> {};

TEST_P(InfoFileFoldersTest, HoldTheFilesOfTheirDisc) {
    // The type decides both the numbers of DescribeDisc() and the set of writers, so it is set
    // before either is used.
    root_.SetProjectType(GetParam().type);
    DescribeDisc();
    const test::TempDir root;
    const FileSpec folder(root.Path());
    Plan().Init(&folder, "My Disc");
    // A file in each folder makes sure that all three exist, including those that this type of
    // disc does not use.
    for (const std::string name : {"VCD", "SVCD", "EXT"})
        test::WriteFile(root / ("My Disc/" + name + "/old"), "");
    // A longer file of the same name loses what lies beyond the new one.
    const std::vector<std::string>& files = GetParam().files;
    test::WriteFile(root / ("My Disc/" + files[0]), std::string(5000, 'x'));

    // Building comes first: it sets the contents and sizes that the writing then puts on disk.
    BuildInfoFiles(Plan(), {});
    WriteInfoFiles(Plan());
    const std::vector<SVCDBaseWriter*> writers = GetInfoFileWriters(Plan());
    // Stops the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(writers.size(), files.size());
    for (std::size_t i = 0; i < writers.size(); ++i) {
        EXPECT_EQ(writers[i]->FileName(), files[i].substr(files[i].find('/') + 1));
        // The size on disk must be exactly that of the writer, which for the first file shows that
        // the 5000 bytes it held before are gone.
        EXPECT_EQ(test::ReadFile(root / ("My Disc/" + files[i])).size(), writers[i]->Size()) << files[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Discs, InfoFileFoldersTest,
                         testing::Values(FolderCase{"VideoCD",
                                                    eProjectType::VCD,
                                                    {"VCD/INFO.VCD", "VCD/LOT.VCD", "EXT/LOT_X.VCD",
                                                     "VCD/ENTRIES.VCD", "VCD/PSD.VCD", "EXT/PSD_X.VCD"}},
                                         FolderCase{"SuperVideoCD",
                                                    eProjectType::SVCD,
                                                    {"SVCD/INFO.SVD", "SVCD/LOT.SVD", "SVCD/ENTRIES.SVD",
                                                     "SVCD/SEARCH.DAT", "SVCD/TRACKS.SVD", "SVCD/PSD.SVD"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InfoWriterTest, AFileThatCannotBeWrittenIsAnErrorWithItsPath) {
    DescribeDisc();
    const test::TempDir root;
    const FileSpec folder(root.Path());
    // No folder of this name is made, so the place for the file does not exist.
    Plan().Init(&folder, "Nowhere");
    SVCDInfoWriter& info = Plan().GetInfoWriter();
    // Building needs no folder; the error comes only when the file is written.
    info.Build();
    try {
        info.WriteFile();
        // Without this the test would pass if WriteFile() threw nothing.
        ADD_FAILURE() << "no folder, and yet written";
    } catch (const FileError& error) {
        EXPECT_EQ(error.GetPath(), root / "Nowhere/VCD/INFO.VCD");
    }
}

}  // namespace
