/*
 * Records a two-layer image through DVDRMasterTarget onto modelled DVD-R discs, one disc for each
 * layer, and compares the discs and the logged commands with the source. The target's request for
 * the second disc arrives as an alert; the handler saves the first disc's contents and loads a
 * blank one. The same image layout is recorded twice, from sectors of 2054 and of 2048 bytes, and
 * must give the same kind of discs. The cutting master information sent for each layer is then
 * taken apart at fixed offsets.
 */
#include <filesystem>

#include <gmock/gmock.h>

#include "core/errors/ddp_messages.h"
#include "core/tree/av_tree.h"
#include "drive_fixture.h"
#include "feedback/alert.h"
#include "model/image/image_info.h"
#include "model/image/image_options.h"
#include "model/image/image_script.h"
#include "model/image/image_sink.h"
#include "output/ddp/ddp_package.h"
#include "output/targets/dvdr_master_target.h"
#include "platform/clock.h"
#include "support/bytes.h"
#include "support/drives/opcodes.h"
#include "support/errors.h"
#include "support/files.h"

namespace block_device {
namespace {

using drives::Medium;
using test::Bytes;
using test::Slice;

namespace op = drives::op;

std::string Text(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t length) {
    return {bytes.begin() + offset, bytes.begin() + offset + length};
}

// The identifier is the first 128-byte record in the second 2048-byte sector, so info must hold at
// least 2176 bytes.
DDPID_DescriptorAcc IdentifierAt(const std::vector<std::uint8_t>& info) {
    DDPID_DescriptorAcc identifier;
    identifier.SetRecord(std::span<const std::uint8_t, DDPID_DescriptorAcc::kSize>(info.data() + 2048, 128));
    return identifier;
}

// The cutting master information goes in one command of 896 KB, as a drive whose queue takes 1,280 KB
// accepts it.
constexpr std::uint32_t kLargeTransfers = 1280 * 1024;

class DVDRMaster : public DriveFixture {
protected:
    DVDRMaster() {
        previous_alerts_ = SetAlertHandler([this](const AlertRequest& request) {
            alerts_.push_back(request.text);
            // Other alerts are just noted and accepted. The copy has to come before Load, after
            // which MediumPath() refers to the new disc, and model_ must be set before any
            // recording starts.
            if (request.text.find(msg::kInsertSecondLayerMedia.text) != std::string::npos) {
                std::filesystem::copy_file(model_->MediumPath(), folder_ / "disc1.img");
                model_->Load(Medium::DvdMinusR);
            }
            return AlertAnswer::Accept;
        });
    }
    // The handler refers to this fixture, so it is replaced before the members go.
    ~DVDRMaster() override { SetAlertHandler(previous_alerts_); }

    const test::CapturedDiagnostics quiet_;
    platform::ManualClock clock_;
    AVTree tree_;
    const Image::ImageScript script_{EditorEmbryo::ForRoot(&tree_)};
    drives::MmcDriveModel* model_ = nullptr;
    std::vector<std::string> alerts_;
    AlertHandler previous_alerts_;
};

TEST_F(DVDRMaster, RecordsEachLayerOnADiscOfItsOwnWithItsCuttingMasterInformation) {
    constexpr std::uint32_t kSectors = 1328;
    constexpr std::uint32_t kFirst = 672;
    model_ = &AddRecorder({}, kLargeTransfers);
    Search();
    const device drive(device_id{.transport = kPadusTransport, .bus = 0});
    script_.GetImageOptions().SetIsMaster(true);
    script_.GetImageOptions().GetMasterOptions().SetLayerCount(2);
    script_.GetImageInfo().SetFirstLayerSectorCount(kFirst);
    script_.GetImageInfo().SetSectorSize(2048);

    // Sectors with headers reach the discs without them.
    for (const std::uint32_t sector : {2054u, 2048u}) {
        SCOPED_TRACE(sector);
        const Bytes image = test::RandomBytes(kSectors * sector, 6);
        Bytes data;
        // Starts past the header and steps by whole sectors: with 2054 bytes, data comes from
        // offsets 6, 2060 and so on. With 2048 bytes the start is 0, and data equals the image.
        for (std::size_t at = sector - 2048; at < image.size(); at += sector)
            data.insert(data.end(), image.begin() + at, image.begin() + at + 2048);
        model_->Load(Medium::DvdMinusR);
        // copy_file fails if its destination exists, so the copy left by the first pass has to go.
        std::filesystem::remove(folder_ / "disc1.img");
        alerts_.clear();
        // The records describe the disc's sectors.
        script_.GetImageInfo().SetTransferByteCount(data.size());
        DVD_DDPPackage package(nullptr);
        const MasterDevice master{.id = drive.id(), .inquiry = drive.inquiry_data()};
        package.Setup(script_, &master);

        DVDRMasterTarget target(script_.GetImageSink(), &package, drive, nullptr, 2'621'440);
        model_->ClearLog();
        // Counted before recording, so that the information sent in this pass can be told from
        // what an earlier pass left in the list.
        const std::size_t earlier_infos = model_->ParametersOf(op::kVendorWrite).size();
        target.prepare(
            {.total = image.size(), .first_layer = std::uint64_t{kFirst} * sector, .sector = sector});
        target.preroll(false, 0);
        // Pieces of 100,000 bytes do not end on sector edges, so headers and sectors get split
        // between writes. In both passes the layer break falls inside the fourteenth piece.
        for (std::size_t at = 0; at < image.size(); at += 100'000) {
            const std::size_t count = std::min<std::size_t>(100'000, image.size() - at);
            ASSERT_TRUE(target.get_stream().write(Slice(image, at, count)).moved_all(count));
        }
        target.end_of_image();

        EXPECT_EQ(std::count_if(alerts_.begin(), alerts_.end(),
                                [](const std::string& text) {
                                    return text.find(msg::kInsertSecondLayerMedia.text) != std::string::npos;
                                }),
                  1);
        std::vector<std::uint32_t> reserved;
        for (const auto& cdb : CommandsOf(*model_, op::kReserveTrack))
            reserved.push_back(drives::Get32(&cdb[5]));
        // Each disc reserves the size of its own layer: 672 sectors, then 1328 - 672 = 656.
        EXPECT_THAT(reserved, testing::ElementsAre(kFirst, kSectors - kFirst));
        Bytes first = test::ReadFile(folder_ / "disc1.img");
        // Cut to the sectors of the layer, so that only recorded image data is compared.
        first.resize(kFirst * 2048);
        EXPECT_TRUE(first == Slice(data, 0, kFirst * 2048));
        // The second disc is still in the drive, so it is read directly from the model.
        Bytes second = test::ReadFile(model_->MediumPath());
        second.resize((kSectors - kFirst) * 2048);
        EXPECT_TRUE(second == Slice(data, kFirst * 2048, (kSectors - kFirst) * 2048));
        // Each disc's information is written once, in 448 blocks, and cached data goes to the disc after it.
        const auto log = model_->Log();
        std::vector<std::uint32_t> info_blocks;
        for (auto cdb = log.begin(); cdb != log.end(); ++cdb) {
            if ((*cdb)[0] != op::kVendorWrite) continue;
            info_blocks.push_back(drives::Get16(&(*cdb)[8]));
            // Fatal at the end of the log, because the next line looks at the command that
            // follows.
            ASSERT_NE(cdb + 1, log.end());
            EXPECT_EQ((*(cdb + 1))[0], op::kSyncCache);
        }
        // 448 blocks of 2048 bytes are 917,504 bytes, the 896 KB that one command has to carry.
        EXPECT_THAT(info_blocks, testing::ElementsAre(448, 448));
        // The contents of the information are checked in the last pass only.
        if (sector != 2048) continue;

        const auto all_infos = model_->ParametersOf(op::kVendorWrite);
        ASSERT_EQ(all_infos.size(), earlier_infos + 2);
        const std::vector<std::vector<std::uint8_t>> infos(all_infos.begin() + earlier_infos,
                                                           all_infos.end());
        for (std::size_t layer = 0; layer < 2; ++layer) {
            SCOPED_TRACE(layer);
            const std::vector<std::uint8_t>& info = infos[layer];
            ASSERT_EQ(info.size(), 917'504u);
            EXPECT_EQ(info[0], 0x80);
            EXPECT_EQ(Text(info, 2048, 8), "DDV 1.00");
            EXPECT_EQ(IdentifierAt(info).GetLayerCount(), 2);
            EXPECT_EQ(IdentifierAt(info).GetLayer(), static_cast<std::int32_t>(layer));
            EXPECT_EQ(Text(info, 2176, 6), "VVVMT5");
        }
        // Records follow each other every 128 bytes from 2048 on. The first layer has a lead-in
        // record at 2304, which moves its main record to 2432; the second has none, so its main
        // record is already at 2304.
        EXPECT_EQ(Text(infos[0], 2304, 6), "VVVMD2");
        EXPECT_EQ(Text(infos[0], 2432, 22), "VVVMD0        00000672");
        EXPECT_NE(Text(infos[0], 356'352, 32), std::string(32, '\0'));
        EXPECT_EQ(Text(infos[1], 2304, 22), "VVVMD0        00000656");
        // Offset 356,352 is sector 174, where the first disc carries its lead-in of 16 * 2054 =
        // 32,864 bytes. On the second disc that whole area stays zero.
        EXPECT_EQ(Text(infos[1], 356'352, 32'864), std::string(32'864, '\0'));
    }
}

}  // namespace
}  // namespace block_device
