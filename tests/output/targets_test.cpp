/*
 * Runs disc images through the image targets, which store them as one file, as a folder of files
 * or on a simulated drive. The fixture supplies a temporary output path, a disc directory that
 * tests fill with entries, and a sink over a script tree. A full run goes prepare, preroll, stream
 * writes, then end_of_image, where late errors come out. The simulated drive reports its state
 * through the sink's device info.
 */
#include <filesystem>
#include <future>
#include <utility>

#include <gmock/gmock.h>

#include "core/errors/build_messages.h"
#include "core/errors/general_messages.h"
#include "core/tree/av_tree.h"
#include "core/util/sector.h"
#include "feedback/dided_status.h"
#include "model/image/image_script.h"
#include "output/targets/device_target.h"
#include "output/targets/dummy_target.h"
#include "output/targets/folder_target.h"
#include "support/alerts.h"
#include "support/bytes.h"
#include "support/errors.h"
#include "support/file_size_limit.h"
#include "support/files.h"

namespace {

using std::filesystem::exists;
using test::Bytes;
using test::Slice;

class Targets : public testing::Test {
protected:
    Targets() {
        root.SetFileName("DISC");
        root.SetIsDirectory(true);
    }

    // The entry returned refers into the directory tree, so a name, date or flag set on it later
    // still reaches a FolderTarget built on root.
    Image::DirEntry Add(const std::string& name, std::uint32_t sector, std::uint64_t size) {
        const Image::DirEntry file = root.GetDirEntryArray().Append();
        file.SetFileName(name);
        file.SetExtent(sector);
        file.SetRawSize(size);
        return file;
    }

    static void Write(ImageTarget& target, const Bytes& image, std::uint32_t sector_size = kSectorSize) {
        target.prepare({.total = image.size(), .sector = sector_size});
        target.preroll(false, 0);
        EXPECT_TRUE(target.get_stream().write(image).moved_all(image.size()));
        target.end_of_image();
    }

    const test::CapturedDiagnostics quiet;
    const test::TempDir host;
    const FileSpec out{host / "out"};
    // Declared before sink and root, which are built on the addresses of these trees and are
    // destroyed before them.
    AVTree script_tree, directory_tree;
    const Image::ImageSink sink = Image::ImageScript(EditorEmbryo::ForRoot(&script_tree)).GetImageSink();
    const Image::DirEntryInfo root{&directory_tree};
};

TEST_F(Targets, AnImageReplacesALongerFile) {
    // The old file is 2,000,000 bytes longer than the image, so a leftover tail would fail the
    // comparison.
    test::WriteFile(out.FullPath(), Bytes(5'000'000, 1));
    const Bytes image = test::RandomBytes(3'000'000);
    FileTarget target(sink, out, nullptr);
    Write(target, image);
    EXPECT_TRUE(test::ReadFile(out.FullPath()) == image);
}

TEST_F(Targets, AFailureOfTheLastBytesIsThrown) {
    Add("A", 0, 5000);
    FileTarget file(sink, FileSpec(host / "image"), nullptr);
    FolderTarget folder(sink, out, root, nullptr);
    for (ImageTarget* target : std::initializer_list<ImageTarget*>{&file, &folder}) {
        target->prepare({.total = 6144, .sector = kSectorSize});
        target->preroll(false, 0);
        // The limit starts after preroll and ends with each pass. Both outputs exceed 4000 bytes,
        // 6144 for the image and 5000 for A, yet the write itself still succeeds, so the error has
        // to come out of end_of_image.
        const test::FileSizeLimit full(4000);
        ASSERT_TRUE(target->get_stream().write_zeros(6144).ok());
        EXPECT_THAT([&] { target->end_of_image(); },
                    testing::Throws<QK_X>(testing::Property(&QK_X::GetFamily, ErrorFamily::Dided)));
    }
}

TEST_F(Targets, AFolderKeepsSectorHeadersOnlyInFilesThatCameWithThem) {
    constexpr std::size_t kFramed = kSectorSizeWithHeader;
    // The cast wraps -86400 to 4294880896; the last check expects the file's date to be negative
    // again, a day before zero.
    Add("plain", 4, 3000).SetModifiedDate(static_cast<std::uint32_t>(-86400));
    Add("framed", 1, 2 * kFramed).SetNeedsSectorHeader(true);
    const Bytes image = test::RandomBytes(8 * kFramed);
    FolderTarget target(sink, out, root, nullptr);
    Write(target, image, kFramed);

    // The 3000 bytes of plain come from sectors 4 and 5, 2048 and then 952, each time after
    // skipping 6 header bytes. For framed, sectors 1 and 2 are one unbroken slice, headers
    // included.
    Bytes plain = Slice(image, 4 * kFramed + 6, 2048);
    std::ranges::copy(Slice(image, 5 * kFramed + 6, 952), std::back_inserter(plain));
    EXPECT_EQ(test::ReadFile(host / "out/DISC/plain"), plain);
    EXPECT_EQ(test::ReadFile(host / "out/DISC/framed"), Slice(image, kFramed, 2 * kFramed));
    EXPECT_EQ(FileSpec(host / "out/DISC/plain").ModifiedDate(), -86400);
}

TEST_F(Targets, NoNameLeadsOutOfTheFolder) {
    test::WriteFile(host / "marker", "kept");
    const Image::DirEntry file = Add("", 0, 1);
    // The first two pairs lead to host/marker, as out/../marker and out/DISC/../../marker. The
    // other two stay within out but are refused too, for a dot name as disc or file.
    const std::pair<const char*, const char*> names[] = {
        {"..", "marker"}, {"DISC", "../../marker"}, {".", "a"}, {"DISC", ".."}};
    for (const auto& [disc, name] : names) {
        root.SetFileName(disc);
        file.SetFileName(name);
        FolderTarget target(sink, out, root, nullptr);
        EXPECT_QK_X(target.prepare({.total = 2048, .sector = 2048}), StorageErr::kParameterError);
        target.delete_output();
    }
    EXPECT_EQ(test::ReadTextFile(host / "marker"), "kept");
    EXPECT_FALSE(out.Exists());
}

TEST_F(Targets, DeletingTheOutputSparesWhatOthersPutThere) {
    Add("A", 0, 10);
    Add("empty", 0, 0).SetIsDirectory(true);
    FolderTarget target(sink, out, root, nullptr);
    Write(target, Bytes(2048));
    test::WriteFile(host / "out/DISC/notes", "kept");

    // A and the empty folder go because the target made them; DISC has to stay, since it still
    // holds notes.
    target.delete_output();
    EXPECT_FALSE(exists(host / "out/DISC/A") || exists(host / "out/DISC/empty"));
    EXPECT_TRUE(exists(host / "out/DISC/notes"));
}

TEST_F(Targets, ASimulatedDriveHasAUsableDiscEveryOtherUpdate) {
    const Image::DeviceInfo device = sink.GetDeviceInfo();
    device.Setproduct("Dummy CD-R Device1");
    DummyTarget target(sink, nullptr);
    // One target serves all three passes, because the state alternates from one update to the
    // next.
    for (const bool usable : {true, false, true}) {
        target.update_target_info();
        EXPECT_EQ(device.GetDeviceState(),
                  usable ? Image::device_state::Identified : Image::device_state::BecomingReady);
        EXPECT_EQ(device.GetMedia() == block_device::targetMedia::CD_R, usable);
        EXPECT_EQ(device.GetSupportedSpeeds().Size(), 5u);
    }
}

TEST_F(Targets, SomeSimulatedDrivesReportTheirAbilitiesAtEveryUpdate) {
    const Image::DeviceInfo device = sink.GetDeviceInfo();
    for (const auto& [product, again] :
         {std::pair{"Dummy DVD-RW Device1", true}, {"Dummy CD-R Device1", false}}) {
        device.Setproduct(product);
        DummyTarget target(sink, nullptr);
        target.update_target_info();
        // Clearing the flag by hand shows whether the second update reports it anew: it comes back
        // for the DVD-RW name and stays false for the CD-R name.
        device.SetHasTestMode(false);
        target.update_target_info();
        EXPECT_EQ(device.GetHasTestMode(), again) << product;
    }
}

TEST_F(Targets, TheDummyTargetTakesAnImageEvenWithoutAPreroll) {
    DummyTarget target(sink, nullptr);
    ASSERT_TRUE(target.get_stream().write(Bytes(5000)).ok());
    target.end_of_image();
}

TEST_F(Targets, TheStatusThreadAcknowledgesACancel) {
    struct Status : DidedStatus {
        void UpdateDidedStatus() override { QK_X::Throw(msg::kUserCancel); }
        // A promise takes a single value and a second set_value throws, so the message may be
        // shown just once.
        void SetStatusMessage(const DidedMessage& message) override { shown.set_value(message.code); }
        using DidedStatus::SetStatusMessage;
        std::promise<std::int32_t> shown;
    } status;
    DummyTarget target(sink, &status);
    auto shown = status.shown.get_future();
    target.SetTotalEstimatedTime(60'000);
    EXPECT_EQ(shown.get(), msg::kWaitingForCriticalOperation.code);
}

TEST_F(Targets, ADriveThatStaysEmptyIsAskedAboutUntilTheUserGivesUp) {
    struct Drive : DeviceTarget {
        // Starting from 12, the first 12 calls answer false and the 13th true. Those 12 refusals
        // bring up two alerts, so the drive is asked several times per alert.
        bool is_unit_ready() override { return tries_left-- <= 0; }
        int tries_left = 12;
    } drive;
    {
        const test::AnsweredAlerts alerts(AlertAnswer::Accept);
        drive.wait_until_ready(FreeTextMessage("Insert"));
        EXPECT_EQ(alerts.shown.size(), 2u);
    }
    // The first wait ran the counter below zero, which would make the drive ready at once. With
    // alerts out of scope nobody accepts, and the wait ends in kUserCancel.
    drive.tries_left = 12;
    EXPECT_QK_X(drive.wait_until_ready(FreeTextMessage("Insert")), msg::kUserCancel);
}

}  // namespace
