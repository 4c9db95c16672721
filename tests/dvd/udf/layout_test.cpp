/*
 * Checks the names that files get in each file system and the sectors where the layout places
 * them, without writing an image. Most files are merely declared with a size. Naming tests call
 * AssignLegalNames() directly, while layout tests go through Lay() and compare extents, many of
 * them relative to the first sector after the file system's own data. The last two tests cover
 * refusals and the choice of the layer break.
 */
#include <set>

#include "core/errors/file_system_messages.h"
#include "core/errors/general_messages.h"
#include "core/media/dvd_file_names.h"
#include "dvd/udf/legal_names.h"
#include "image_fixture.h"
#include "schema/image/layer_options.h"
#include "schema/image/master_options.h"

namespace {

using Image::DirEntry;
using LegalNames = test::ImageFixture;
using FileLayout = test::ImageFixture;

TEST(TitleSetFileNames, AreParsedStrictly) {
    using Name = TitleSetFileName;
    EXPECT_EQ(ParseTitleSetFileName("ATS_42_7.AOB"), (Name{Name::Zone::Audio, 42, 7, Name::Type::AOB}));
    EXPECT_EQ(ParseTitleSetFileName("VTS_01_0.BUP")->ToString(), "VTS_01_0.BUP");
    // Each name breaks one rule: two digits for the title set, underscores as separators,
    // capitals, and a title set name at all.
    for (const char* name : {"VTS_1_1.VOB", "VTS_1A_1.VOB", "VTS_01-1.VOB", "vts_01_1.vob", "VIDEO_TS.IFO"}) {
        EXPECT_FALSE(ParseTitleSetFileName(name)) << name;
    }
}

TEST_F(LegalNames, ShortIsoNamesAreUniqueInTheirFolder) {
    // The order counts, as the first file to ask for a name gets it: "a" becomes A and the later
    // "A" becomes A~1, while sub/A has no rival in its folder. A tag takes the place of the last
    // letters, keeping the base at eight. The é is two bytes in UTF-8 and so becomes two
    // underscores.
    const std::pair<std::string, std::string> cases[] = {
        {"readme", "README"},
        {"a.b.c", "A_B.C"},
        {".cshrc", "_.CSH"},
        {"file.c;1", "FILE.C"},
        {"né.mp2", "N__.MP2"},
        {"verylongname.text", "VERYLONG.TEX"},
        {"a", "A"},
        {"verylongnameB.text", "VERYLO~1.TEX"},
        {"A", "A~1"},
        {"verylonger.text", "VERYLO~2.TEX"},
        {"sub/A", "A"},
    };
    for (const auto& [path, legal] : cases) Declare(path, 1);
    AssignLegalNames(root, IsoNames::EightDotThree);
    for (const auto& [path, legal] : cases)
        EXPECT_EQ(root.FindByPath("DISC/" + path).GetNameISO9660(), legal);
}

TEST_F(LegalNames, LongNamesAreCutAtACharacterAndTaggedOnAClash) {
    // The first two clash where a colon is not allowed, the last two in UDF, where the leading
    // U+FEFF is dropped.
    const DirEntry colon = Declare("a:b", 1), plain = Declare("a_b", 1), marked = Declare("\uFEFFa_b", 1);
    const DirEntry narrow = Declare(std::string(128, 'n'), 1),
                   wide = Declare("日" + std::string(127, 'w'), 1);
    const DirEntry pair = Declare(std::string(102, 'p') + "😀😀", 1);
    AssignLegalNames(root, IsoNames::Long);

    EXPECT_EQ(colon.GetNameISO9660(), "a_b");
    EXPECT_EQ(colon.GetNameUDF(), u"a:b");
    EXPECT_EQ(plain.GetNameISO9660(), "a_b~1");
    EXPECT_EQ(plain.GetNameJoliet(), u"a_b~1");
    EXPECT_EQ(marked.GetNameUDF(), u"a_b~1");
    // A name that is cut gets a tag even without a clash: 28 + 2 characters here, 103 + 2 in
    // Joliet.
    EXPECT_EQ(narrow.GetNameISO9660(), std::string(28, 'n') + "~1");
    EXPECT_EQ(narrow.GetNameJoliet(), std::u16string(103, 'n') + u"~1");
    EXPECT_EQ(narrow.GetNameUDF(), std::u16string(128, 'n'));
    // One character beyond Latin-1 makes UDF store the whole name in two bytes per character. With
    // the byte that tells the encoding, 127 characters fill the 255 bytes that can be recorded,
    // while the 128 narrow letters above fit as they are.
    EXPECT_EQ(wide.GetNameUDF(), u"日" + std::u16string(124, 'w') + u"~1");
    // Each emoji is two UTF-16 units. Keeping 103 units would split the first one, so the cut
    // falls before it.
    EXPECT_EQ(pair.GetNameJoliet(), std::u16string(102, 'p') + u"~1");
}

TEST_F(FileLayout, AFolderOfManyAlikeFilesIsSortedAndNamed) {
    constexpr std::size_t kCount = 1200;
    // Declared backwards, so the order found below is the work of the layout. Starting at 10,000
    // gives all numbers five digits, which makes the order of the text that of the numbers.
    for (std::size_t i = kCount; i-- > 0;) Declare("photograph " + std::to_string(10'000 + i), 1);
    // A stale count that the layout has to reset to zero.
    info.SetSectorCountForADP(1);
    Lay();
    EXPECT_EQ(info.GetSectorCountForADP(), 0u) << "without audio or video files";

    std::set<std::string> names;
    std::uint32_t sector = info.GetMetaDataStartSector();
    for (const DirEntry& file : ChildrenOf(root)) {
        // The size of the set serves as the index of the file. A repeated ISO name would not make
        // it grow, and the next comparison would fail.
        ASSERT_EQ(file.GetFileName(), "photograph " + std::to_string(10'000 + names.size()));
        ASSERT_EQ(file.GetExtent(), sector++);
        names.insert(file.GetNameISO9660());
    }
    // The first file needs no tag, so the other 1199 end at ~1199. The stem shrinks as the number
    // grows, to stay within eight characters.
    EXPECT_TRUE(names.contains("PHOTOG~9") && names.contains("PHOTO~10") && names.contains("PHO~1199"));
}

TEST_F(FileLayout, TheAudioZoneGoesFirstAndOtherFilesFollowByLevel) {
    // Offsets from the first sector for files. Each BUP comes 16 sectors after the end of the file
    // before it: AUDIO_TS.IFO takes sector 1, so its copy is at 2 + 16 = 18. The other files
    // follow from the root down, against the order of declaration.
    const std::pair<std::string, std::uint32_t> expected[] = {
        {"AUDIO_TS/AUDIO_PP.IFO", 0},
        {"AUDIO_TS/AUDIO_TS.IFO", 1},
        {"AUDIO_TS/AUDIO_TS.BUP", 18},
        {"AUDIO_TS/ATS_01_0.IFO", 19},
        {"AUDIO_TS/ATS_01_1.AOB", 20},
        {"AUDIO_TS/ATS_01_0.BUP", 37},
        {"VIDEO_TS/VIDEO_TS.IFO", 38},
        {"VIDEO_TS/VIDEO_TS.VOB", 39},
        {"VIDEO_TS/VIDEO_TS.BUP", 56},
        {"A/B/deep", 59},
        {"Z/file", 58},
        {"top", 57},
    };
    for (const auto& [path, offset] : expected) Declare(path, 1);
    for (const auto& [name, type] : {std::pair{"VIDEO_TS.VOB", Image::ProtectionSystemTypes::CssType1},
                                     std::pair{"ATS_01_1.AOB", Image::ProtectionSystemTypes::CssType2}}) {
        const Image::FileInfo marks = script.GetImageAdditions().Append();
        marks.SetFileName(name);
        marks.SetCssType(type);
        marks.SetCGMS(3);
    }
    Lay();

    const std::uint32_t start = info.GetMetaDataStartSector();
    for (const auto& [path, offset] : expected) EXPECT_EQ(ExtentOf(path) - start, offset) << path;
    // The zones fill offsets 0 to 56, the last being VIDEO_TS.BUP; files outside them are not
    // counted.
    EXPECT_EQ(info.GetSectorCountForADP(), 57u);

    const Image::VobTableArray table = info.GetVobTableArray();
    ASSERT_EQ(table.Size(), 2u);
    EXPECT_EQ(table[0].GetVCPRMAI(), 0xB8u);
    EXPECT_EQ(table[1].GetVCPRMAI(), 0xB9u);
    // Audio title set 1 is entered as 101, out of reach of the two digits of a video title set.
    // Its AOB is the single sector at offset 20, and the end address is the sector after it.
    EXPECT_EQ(table[1].GetVTSNumber(), 101u);
    EXPECT_EQ(table[1].GetEndAddress(), start + 21);
}

TEST_F(FileLayout, AVideoCDHasItsInformationFilesFromSector300AndSegmentsInUnits) {
    options.SetProjectType(eProjectType::VCD);
    options.SetBuildUDF(false);
    Declare("VCD/INFO.VCD", 1);
    Declare("VCD/ENTRIES.VCD", 1);
    Declare("VCD/LOT.VCD", 32);
    Declare("VCD/PSD.VCD", 3);
    Declare("SEGMENT/ITEM0001.DAT", 151);
    Declare("SEGMENT/ITEM0002.DAT", 1);
    Lay();
    EXPECT_EQ(root.GetExtent(), 20u);
    EXPECT_EQ(ExtentOf("VCD/INFO.VCD"), 300u);
    EXPECT_EQ(ExtentOf("VCD/ENTRIES.VCD"), 301u);
    EXPECT_EQ(ExtentOf("VCD/LOT.VCD"), 302u);
    EXPECT_EQ(ExtentOf("VCD/PSD.VCD"), 334u);
    // PSD.VCD ends at 336. The segment item of 151 sectors does not fit in one unit of 150, so it
    // takes two and the next item starts 300 sectors on.
    EXPECT_EQ(ExtentOf("SEGMENT/ITEM0001.DAT"), 337u);
    EXPECT_EQ(ExtentOf("SEGMENT/ITEM0002.DAT") - ExtentOf("SEGMENT/ITEM0001.DAT"), 300u);
}

TEST_F(FileLayout, ASuperVideoCDHasItsSearchFilesAfterThePlaySequence) {
    options.SetProjectType(eProjectType::SVCD);
    options.SetBuildUDF(false);
    Declare("SVCD/INFO.SVD", 1);
    Declare("SVCD/PSD.SVD", 2);
    Declare("SVCD/SEARCH.DAT", 5);
    Declare("SVCD/TRACKS.SVD", 1);
    Declare("MPEG2/AVSEQ01.MPG", 10);
    Lay();
    // The same place as on a Video CD, although no LOT file is declared here: its 32 sectors from
    // 302 stay reserved.
    EXPECT_EQ(ExtentOf("SVCD/PSD.SVD"), 334u);
    EXPECT_EQ(ExtentOf("SVCD/SEARCH.DAT"), 336u);
    EXPECT_EQ(ExtentOf("SVCD/TRACKS.SVD"), 341u);
    EXPECT_EQ(ExtentOf("MPEG2/AVSEQ01.MPG"), 342u);
}

TEST_F(FileLayout, WhatCannotBeRecordedIsRefused) {
    const auto fails = [&](const DidedMessage& error, auto fill) {
        // Starts each case from an empty tree, so that an entry of an earlier case cannot cause
        // the error.
        root.GetDirEntryArray().Clear();
        fill();
        EXPECT_QK_X(Lay(), error);
    };
    fails(msg::kEmptyProject, [&] { Folder("EMPTY"); });
    fails(msg::kUnexpectedZoneFiles, [&] { Declare("VIDEO_TS/VTS_02_0.IFO", 1); });
    fails(msg::kUnexpectedZoneFiles, [&] { Folder("VIDEO_TS/SUB"); });
    // One byte more than a sector; files in the zone must fill whole sectors.
    fails(msg::kUnexpectedZoneFiles, [&] { Add("VIDEO_TS/VIDEO_TS.IFO", 2049); });
    // 2^21 sectors of 2048 bytes are 2^32 bytes, one more than 32 bits can hold.
    fails(msg::kFileSystemTooLarge, [&] { Declare("4GiB", 1 << 21); });
    // Sector 260 still belongs to the file system's own data.
    fails(msg::kFileSystemTooLarge, [&] { Declare("early", 1).SetExtent(260); });
    fails(msg::kInternalSoftwareError, [&] {
        // Takes sectors 400 and 401, so the next file overlaps its second one.
        Declare("a", 2).SetExtent(400);
        Declare("b", 1).SetExtent(401);
    });
}

TEST_F(FileLayout, TheLayerBreakFallsOnAnEccBlockOutsideTheVideo) {
    const Image::MasterOptions master = options.GetMasterOptions();
    master.SetLayerCount(2);
    const auto lay = [&](const char* break_file, std::uint32_t video_sectors, std::uint32_t data_sectors) {
        master.GetLayerOptions().SetLayerBreakFileName(break_file);
        master.GetLayerOptions().SetLayerBreakLogicalBlock(7);
        root.GetDirEntryArray().Clear();
        Declare("VIDEO_TS/VIDEO_TS.VOB", video_sectors).SetExtent(100'000);
        Declare("data", data_sectors);
        Lay();
        return std::pair(info.GetFirstLayerSectorCount(), ExtentOf("VIDEO_TS/VIDEO_TS.VOB"));
    };
    // Block 7 of the VOB would be sector 100,007. The next multiple of 16 is 100,016, so the file
    // moves up by 9 to put its block 7 there.
    EXPECT_EQ(lay("VIDEO_TS.VOB", 10, 200'000), std::pair(100'016u, 100'009u));
    // Without a named file the break is a multiple of 16 that misses the video, which stays where
    // it was put.
    EXPECT_EQ(lay("", 10, 2'000'000), std::pair(2'084'960u, 100'000u));
    EXPECT_QK_X(lay("", 10, 1'000'000), msg::kFitsOnSingleLayer);
    // The video now covers 100,000 to 2,099,999 and with it the break chosen above. In the next
    // case the file named for the break is not on the disc.
    EXPECT_QK_X(lay("", 2'000'000, 1), msg::kLayerBreakNotSet);
    EXPECT_QK_X(lay("VTS_09_1.VOB", 2'000'000, 1), msg::kLayerBreakNotSet);

    master.GetLayerOptions().SetIsOppositeTrackPath(true);
    const auto [first_layer, extent] = lay("VIDEO_TS.VOB", 10, 200'000);
    EXPECT_EQ(first_layer, extent + 7);
    // With opposite tracks the second layer cannot be longer than the first. The image has more
    // than 300,000 sectors, so a break at 100,016 is too early and the video has to move further
    // back.
    EXPECT_GE(2 * first_layer, info.GetTransferByteCount() / kSectorSize);
}

}  // namespace
