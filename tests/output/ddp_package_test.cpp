/*
 * Checks the DDP and DDV records that describe a DVD master, from single descriptors up to the
 * whole package, its text report and its cutting master information. The Package fixture holds a
 * script in a tree; a test changes the image and master options there, calls Setup to turn them
 * into layer descriptors, and then reads the records back as text at fixed offsets. Setup must
 * come first, because the report and the cutting master buffer are made from what it stored.
 */
#include "output/ddp/ddp_package.h"

#include <filesystem>
#include <functional>

#include <gmock/gmock.h>

#include "core/errors/ddp_messages.h"
#include "core/errors/file_error.h"
#include "core/errors/general_messages.h"
#include "core/tree/av_tree.h"
#include "model/image/image_additions.h"
#include "model/image/image_info.h"
#include "model/image/image_options.h"
#include "model/image/image_script.h"
#include "model/image/image_sink.h"
#include "output/ddp/cutting_master_info.h"
#include "support/errors.h"
#include "support/files.h"

namespace {

using testing::HasSubstr;
using testing::Not;

/// The code that `action` throws, for a test that also reads the diagnostics.
std::int32_t CodeThrown(const std::function<void()>& action) {
    // Gives 0 if nothing was thrown. An exception of another type passes through and fails the
    // test.
    try {
        action();
    } catch (const QK_X& error) {
        return error.GetValue();
    }
    return 0;
}

// The range must lie within the record, as nothing is checked here.
std::string Text(std::span<const std::uint8_t> record, std::size_t offset, std::size_t length) {
    return {record.begin() + offset, record.begin() + offset + length};
}

// Sector counts are rounded up to ECC blocks of 16 sectors, so 1000 becomes 63 x 16 = 1008. The
// largest count allowed is itself a whole number of blocks, 143,432 x 16 = 2,294,912, and one
// sector more is refused.
TEST(DDPRecords, MapEntriesStoreWholeEccBlocksWithinTheDisc) {
    DDPID_DescriptorAcc id;
    id.SetDiscSize(2);
    DDPMS_DescriptorAcc main(id);
    main.SetType(DDPMS_DescriptorAcc::kMain);
    main.SetSectorCount(1000);
    EXPECT_EQ(Text(main.GetRecord(), 14, 8), "00001008");
    EXPECT_EQ(main.GetSectorCount(), 1008u);

    const test::CapturedDiagnostics diagnostics;
    EXPECT_EQ(CodeThrown([&] { main.SetSectorCount(2'294'913); }), msg::kInvalidSectorCount.code);
    EXPECT_EQ(CodeThrown([&] { main.SetSectorCount(-1); }), msg::kInvalidSectorCount.code);
    EXPECT_THAT(diagnostics.Text(), HasSubstr("(2294913) is larger than the allowed maximum (2294912)"));
    EXPECT_THAT(diagnostics.Text(), HasSubstr("the number of DVD sectors (-1) must not be negative."));
    // The entry looks at the identifier when a count is set, so this later change to two layers
    // lowers the limit for an entry that already exists.
    id.SetLayerCount(2);
    EXPECT_QK_X(main.SetSectorCount(2'084'961), msg::kInvalidSectorCount);

    DDPMS_DescriptorAcc text(id);
    // An entry has no sector count until it has a type.
    EXPECT_QK_X(text.SetSectorCount(16), msg::kInternalSoftwareError);
    text.SetType(DDPMS_DescriptorAcc::kText);
    EXPECT_EQ(Text(text.GetRecord(), 38, 2), "  ");
    // Byte lengths are not rounded up as sector counts are: 1000 is refused and 1024 accepted.
    EXPECT_QK_X(text.SetByteLength(1000), msg::kInvalidSectorCount);
    text.SetByteLength(1024);
    EXPECT_EQ(text.GetByteLength(), 1024u);
    EXPECT_QK_X(text.SetType(7), msg::kUnknownMapPacketType);
}

TEST(DDPRecords, StartsOfAnOppositeLayerAreComplements) {
    DDPID_DescriptorAcc id;
    DDPMS_DescriptorAcc main(id);
    // On an ordinary layer the start passed in does not matter: the record gets 196608, which is
    // 30000h, and not 50000h.
    main.SetStart(0x50000, false);
    EXPECT_EQ(Text(main.GetRecord(), 22, 8), "00196608");

    id.SetLayer(1);
    id.SetOuterToInner();
    main.SetStart(0x50000, false);
    // On the opposite layer the start is stored with its 24 bits inverted, so 50000h becomes
    // FAFFFFh. With the second argument true, as below, it is kept as given.
    EXPECT_EQ(main.GetStart(), 0x50000u ^ 0xFFFFFFu);
    const test::CapturedDiagnostics diagnostics;
    EXPECT_QK_X(main.SetStart(0x30000, false), msg::kInvalidOppositeLayerStart);
    main.SetStart(0x2F200, true);
    EXPECT_EQ(main.GetStart(), 0x2F200u);
}

TEST(DDPRecords, SectorSizesHaveTheirStorageModes) {
    DDPID_DescriptorAcc id;
    DDPMS_DescriptorAcc entry(id);
    struct Case {
        std::uint32_t size;
        bool flag;
        char mode;
    };
    // The same entry is used throughout, so each call must replace the mode left by the one
    // before. Size alone does not settle the mode: 2064 gives 6 or 7 depending on the flag.
    for (const Case& c : {Case{0, false, ' '},
                          {2048, false, '0'},
                          {2054, true, '1'},
                          {2064, true, '6'},
                          {2064, false, '7'}}) {
        entry.SetSectorSize(c.size, c.flag);
        EXPECT_EQ(entry.GetSourceStorageMode(), c.mode);
        EXPECT_EQ(entry.GetSectorSize(), c.size);
    }
    EXPECT_QK_X(entry.SetSectorSize(2052, false), msg::kUnsupportedSectorSize);
}

// At the default level the setters keep their values for the getters but leave the record's bytes
// blank. After the change to DDV 1.00 the same calls reach the record, where region control C0h
// appears as the digits C0.
TEST(DDPRecords, OnlyLaterLevelsWriteTheProtectionBytes) {
    DDPID_DescriptorAcc id;
    id.SetProtectionSystemType(1);
    id.SetRegionControl(0xC0);
    id.SetKeyDataMode(2);
    EXPECT_EQ(Text(id.GetRecord(), 97, 5), "     ");
    EXPECT_EQ(id.GetProtectionSystemType(), 1);
    EXPECT_EQ(id.GetRegionControl(), 0xC0);

    id.SetVersion(DDPID_DescriptorAcc::kDDV100);
    id.SetProtectionSystemType(1);
    id.SetRegionControl(0xC0);
    id.SetKeyDataMode(2);
    EXPECT_EQ(Text(id.GetRecord(), 0, 8), "DDV 1.00");
    EXPECT_EQ(Text(id.GetRecord(), 97, 7), "A01C002");
    EXPECT_EQ(id.GetKeyDataMode(), 2);
    id.SetScramblingStatus(true, true);
    EXPECT_EQ(id.GetScramblingStatus(), '5');

    // An unknown version is accepted and reported as unknown, whereas the numbers below are
    // refused with an error.
    id.SetVersion(7);
    EXPECT_EQ(id.GetVersionText(), "DDP ????");
    EXPECT_EQ(id.GetVersion(), DDPID_DescriptorAcc::kUnknownLevel);
    EXPECT_QK_X(id.SetSideCount(3), msg::kInvalidSideCount);
    EXPECT_QK_X(id.SetSide(2), msg::kInvalidSide);
    EXPECT_QK_X(id.SetLayer(2), msg::kInvalidLayer);
    EXPECT_QK_X(id.SetDiscSize(3), msg::kInvalidDiskSize);
}

// Holds an image of 1328 sectors, exactly 83 ECC blocks, and a memo longer than its field in the
// text record. The info and master members are const yet can be changed, because they are handles:
// their setters write to the tree, which must therefore be declared before them. A test that needs
// other options sets them before calling Setup.
class Package : public testing::Test {
protected:
    Package() {
        info.SetTransferByteCount(1328 * 2048);
        master.GetT5Text().SetMemo(std::string(500, 'm'));
        master.GetT5Text().SetTitleName("FILM");
    }

    // The rows are 1000h sectors apart and cover 800h each, so they do not overlap: the third runs
    // from 2000h to 27FFh.
    void AddVobRows(int count) const {
        for (int i = 0; i < count; ++i) {
            const Image::VobTable row = info.GetVobTableArray().Append();
            row.SetVTSNumber(1);
            row.SetVCPRMAI(0x40);
            row.SetStartAddress(0x1000 * i);
            row.SetEndAddress(0x1000 * i + 0x7FF);
        }
    }

    std::string Report(const DVD_DDPPackage& ddp) const {
        ddp.WriteReport(FileSpec(host / "report.txt"), nullptr);
        return test::ReadTextFile(host / "report.txt");
    }

    const test::TempDir host;
    AVTree tree;
    const Image::ImageScript script{EditorEmbryo::ForRoot(&tree)};
    const Image::ImageInfo info = script.GetImageInfo();
    const Image::MasterOptions master = script.GetImageOptions().GetMasterOptions();
    DVD_DDPPackage ddp{nullptr};
};

TEST_F(Package, DescribesAMasterOfOneLayer) {
    AddVobRows(3);
    ddp.Setup(script, nullptr);
    const DDP_DVD_TapeDescriptor& layer = ddp.GetLayer(0);

    EXPECT_EQ(Text(layer.Identifier().GetRecord(), 0, 8), "DDP 2.00");
    EXPECT_EQ(Text(layer.Identifier().GetRecord(), 87, 11), "DV1010IB00 ");
    const auto control = layer.ControlEntry().GetRecord();
    EXPECT_EQ(Text(control, 0, 30), "VVVMD2        0000001600193024");
    EXPECT_EQ(Text(control, 38, 4), "DV10");
    EXPECT_EQ(Text(control, 71, 20), "017CONTROL.DAT      ");
    const auto main = layer.MainEntry().GetRecord();
    EXPECT_EQ(Text(main, 0, 30), "VVVMD0        0000132800196608");
    EXPECT_EQ(main[40], '0');
    EXPECT_EQ(layer.GetStartSector(), 0x30000u);
    // The last sector, not the one after it: 30000h + 1328 - 1, with 1328 being 530h.
    EXPECT_EQ(layer.GetEndSector(), 0x3052Fu);

    const auto leadin = layer.LeadinControl().GetData();
    // 16 sectors of 2054 bytes, six bytes of header before 2048 of data.
    ASSERT_EQ(leadin.size(), 32'864u);
    // The start 030000h and the end 03052Fh of the layer appear among these bytes. The length is
    // given because the literal holds zero bytes and would otherwise stop at the first.
    EXPECT_EQ(Text(leadin, 6, 17),
              std::string("\x01\x02\x01\x00\x00\x03\x00\x00\x00\x03\x05\x2F\x00\x00\x00\x00\x00", 17));
    for (std::size_t sector = 0; sector < 16; ++sector) {
        const std::string cpr_mai = Text(leadin, sector * 2054, 6);
        EXPECT_EQ(cpr_mai, sector < 2 ? std::string(6, '\0') : std::string("\0\0\0\0\0\xC0", 6)) << sector;
    }

    EXPECT_EQ(ddp.GetVobTable().GetByteLength(), 64);
    EXPECT_EQ(ddp.GetVobTable().GetPaddedLength(), 1024);
    EXPECT_EQ(Text(layer.VobTableEntry().GetRecord(), 14, 8), "00000064");
    const auto t5 = ddp.GetT5Text().GetData();
    EXPECT_EQ(Text(t5, 0, 8), "DVDVideo");
    EXPECT_EQ(Text(t5, 56, 8), "FILM    ");
    EXPECT_EQ(Text(t5, 408, 16), "Tape            ");
    // The record states the memo's full length, 500, but has room for only 468 characters between
    // offset 556 and its end at 1024.
    EXPECT_EQ(Text(t5, 552, 4), "0500");
    EXPECT_EQ(Text(t5, 556, 468), std::string(468, 'm'));
}

TEST_F(Package, SplitsTwoLayersAtTheFirstLayersSectors) {
    master.SetLayerCount(2);
    info.SetFirstLayerSectorCount(672);
    ddp.Setup(script, nullptr);
    EXPECT_EQ(ddp.GetLayer(0).MainEntry().GetSectorCount(), 672u);
    // The second layer takes what the first leaves: 1328 - 672 = 656. Both start at 30000h, as the
    // layers run in the same direction.
    EXPECT_EQ(ddp.GetLayer(1).MainEntry().GetSectorCount(), 656u);
    EXPECT_EQ(ddp.GetLayer(1).GetStartSector(), 0x30000u);
    EXPECT_EQ(ddp.GetLayer(1).Identifier().GetLayer(), 1);

    DVD_DDPPackage opposite(nullptr);
    master.GetLayerOptions().SetIsOppositeTrackPath(true);
    opposite.Setup(script, nullptr);
    const DDP_DVD_TapeDescriptor& layer1 = opposite.GetLayer(1);
    // Layer 0 ends at 30000h + 672 - 1 = 3029Fh, so layer 1 starts at the complement, FCFD60h.
    EXPECT_EQ(layer1.GetStartSector(), ~opposite.GetLayer(0).GetEndSector() & 0xFFFFFF);
    EXPECT_EQ(layer1.GetSectorCount(true), 656u);
    EXPECT_EQ(layer1.Identifier().GetDirection(), 'O');
    EXPECT_TRUE(layer1.LeadinControl().IsOppositeTrackPath());
    EXPECT_THAT(Report(opposite), HasSubstr("Number of UDF Volume sectors: 656        (41 ECC blocks)\n"));
    EXPECT_THAT(Report(opposite),
                HasSubstr("    (This is normal for layer 1 of an opposite-track-path side)\n"));
}

TEST_F(Package, RefusesWhatNoDiscCanHold) {
    master.SetLayerCount(3);
    EXPECT_QK_X(ddp.Setup(script, nullptr), msg::kInvalidLayerCount);
    // Back to a valid layer count, so that the next error can only come from the image size.
    master.SetLayerCount(1);
    info.SetTransferByteCount(2048 * 10 + 5);
    const test::CapturedDiagnostics diagnostics;
    EXPECT_EQ(CodeThrown([&] { ddp.Setup(script, nullptr); }), msg::kLayerNotWholeSectors.code);
    EXPECT_THAT(diagnostics.Text(),
                HasSubstr("layer 0 is not an integral number of 2048 byte DVD sectors, it "
                          "has 5 bytes remaining."));
}

TEST_F(Package, MastersForARecorderAreDdv) {
    MasterDevice recorder;
    // Peripheral type 5 is a CD or DVD device, and selects DDV. Type 1, a tape drive, selects DDP
    // further down.
    recorder.inquiry.bytes[0] = 5;
    script.GetImageSink().SetDevice(script.GetImageTargets().Append());
    ddp.Setup(script, &recorder);
    EXPECT_EQ(ddp.GetVersion(), DDPID_DescriptorAcc::kDDV100);
    EXPECT_EQ(ddp.GetLayer(0).Identifier().GetVersionText(), "DDV 1.00");

    recorder.id.bus = 1;
    recorder.id.target = 3;
    const std::string identity = "VENDOR  RECORDER 16X    1.00";
    // From byte 8 the inquiry data holds 8 characters of vendor, 16 of product and 4 of revision.
    // The identity is padded to fit, and the report splits it at the same places.
    std::copy(identity.begin(), identity.end(), recorder.inquiry.bytes.begin() + 8);
    ddp.WriteReport(FileSpec(host / "report.txt"), &recorder);
    EXPECT_THAT(
        test::ReadTextFile(host / "report.txt"),
        HasSubstr("Location:    id: (1,3)\nDescription: description: (VENDOR  |RECORDER 16X    ,1.00)\n"));

    DVD_DDPPackage for_tape(nullptr);
    recorder.inquiry.bytes[0] = 1;
    for_tape.Setup(script, &recorder);
    EXPECT_EQ(for_tape.GetVersion(), DDPID_DescriptorAcc::kDDP200);
}

TEST_F(Package, ReportsWhatTheRecordsSay) {
    // A set bit bars its region, whatever the setter's name suggests: 05h sets bits 0 and 2, so
    // regions 1 and 3 are missing from the report's list.
    master.SetPlayableRegions(0x05);
    master.SetMasterId("FILM-1");
    AddVobRows(1);
    ddp.Setup(script, nullptr);
    const std::string report = Report(ddp);

    EXPECT_THAT(report,
                testing::StartsWith("Dided Hollet\xAA DDP/DDV Master Report\n\nReport generated on "));
    for (const char* line : {
             "========    Device Information\n\nDevice was not supplied\n\n",
             "Disc description version: DDP 2.00\nMaster ID: FILM-1",
             "The final disc has 1 side and 1 layer                      \nDisc size:  12cm\n",
             "    (This is normal for a single layer side)\n\n",
             "Security Scrambling Status: 0\n\n    The image data for the disc is not encrypted.\n",
             "The allowed world regions for playback are:  2  4  5  6  7  8  \n\n",
             "Data Stream Identifier: CONTROL.DAT                     field size: 017\n"
             "Sector size: 2054 bytes\n    (Source Storage Mode \"1\")\nData has not yet been scrambled*\n"
             "Number of sectors: 16        (1 ECC block)\nStart sector: 2F200h      (193024)\n\n",
             "Number of UDF Volume sectors: 1328        (83 ECC blocks)\nStart sector: 30000h      "
             "(196608)\n",
             "========    VOB Table Data\n\ncpr_mai 40h Start: 0h End: 7FFh\n\n========    (end of "
             "layer)\n\n\n"
             "*(scrambling is before ECC block configuration, it is not the same as encryption.)\n",
         })
        EXPECT_THAT(report, HasSubstr(line));
}

TEST_F(Package, ReportsStraySectorsAndMissingIdentifiers) {
    // One whole ECC block and one sector over. The report gives the 17 sectors unrounded and warns
    // about the last.
    info.SetTransferByteCount(17 * 2048);
    ddp.Setup(script, nullptr);
    EXPECT_THAT(Report(ddp),
                HasSubstr("Number of UDF Volume sectors: 17        (1 ECC block)\n\n"
                          "   (WARNING: There are 1sectors beyond the last complete ECC block!)\n"));

    // Without an identifier the report replaces that layer's details with a notice and goes on to
    // the VOB table, which is empty because no rows were added.
    ddp.GetLayer(0).SetHasIdentifier(false);
    const std::string report = Report(ddp);
    EXPECT_THAT(report, HasSubstr("Layer: 0DDPID information is not available\n========    VOB Table Data\n\n"
                                  "No Vob Table supplied\n"));
    EXPECT_THAT(report, Not(HasSubstr("Master Information")));
}

TEST_F(Package, AReportThatCannotBeWrittenIsAnError) {
    ddp.Setup(script, nullptr);
    const FileSpec nowhere(host / "missing/report.txt");
    EXPECT_THROW(ddp.WriteReport(nowhere, nullptr), FileError);

    ddp.WriteReport(FileSpec(), nullptr);  // no file asked for
    std::filesystem::create_directory(host / "report");
    // A directory already has this name. The report must fail, and must not remove or replace what
    // it found there.
    EXPECT_ANY_THROW(ddp.WriteReport(FileSpec(host / "report"), nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(host / "report"));
}

TEST_F(Package, CuttingMasterInformationHoldsTheCurrentLayersRecords) {
    master.SetLayerCount(2);
    info.SetFirstLayerSectorCount(672);
    ddp.Setup(script, nullptr);
    CuttingMasterInfo cutting(ddp);
    // Taken once and read after both builds, so Build has to fill the same memory in place.
    const auto buffer = cutting.GetBuffer();
    ASSERT_EQ(buffer.size(), 917'504u);

    cutting.Build();
    EXPECT_EQ(buffer[0], 0x80);
    // The records start at the second 2048-byte sector and follow each other every 128 bytes.
    EXPECT_EQ(Text(buffer, 2048, 8), "DDP 2.00");
    EXPECT_EQ(Text(buffer, 2048 + 92, 1), "0");
    EXPECT_EQ(Text(buffer, 2176, 6), "VVVMT5");
    EXPECT_EQ(Text(buffer, 2304, 6), "VVVMD2");
    EXPECT_EQ(Text(buffer, 2432, 22), "VVVMD0        00000672");
    EXPECT_EQ(Text(buffer, 4096, 8), "DVDVideo");
    EXPECT_EQ(buffer[356'352 + 6], 0x01);  // the physical format information

    ddp.SetCurrentLayerIndex(1);
    cutting.Build();
    EXPECT_EQ(Text(buffer, 2048 + 92, 1), "1");
    // Layer 1 has no control entry, so its main entry moves up to 2304, where layer 0 had the
    // control entry. The slot at 2432 and the lead-in area must then be zero, which means that a
    // second Build has to clear what the first one wrote.
    EXPECT_EQ(Text(buffer, 2304, 22), "VVVMD0        00000656");
    EXPECT_EQ(buffer[2432], 0);
    EXPECT_TRUE(std::all_of(buffer.begin() + 356'352, buffer.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(DDPFormat, Decimal64) {
    // Large enough for the 19 digits of the greatest 64-bit value and the closing zero. A negative
    // value gives an empty string, and 4,294,967,296 is the first value that does not fit in 32
    // bits.
    char text[24];
    for (const auto& [value, expected] : std::initializer_list<std::pair<std::int64_t, const char*>>{
             {0, "0"}, {-1, ""}, {4'294'967'296, "4294967296"}}) {
        FormatDecimal64(value, text);
        EXPECT_STREQ(text, expected);
    }
}

}  // namespace
