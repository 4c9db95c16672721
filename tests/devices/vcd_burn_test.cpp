/*
 * Records a Video CD on a modelled CD recorder and checks the medium, the cue sheet and the
 * information files on the host. The fixture mirrors host files in a directory tree; the target
 * turns that into a tree of nodes and hands it to the installed producer, which lays out the disc
 * and writes the address of the segment item back into its node. The work happens in
 * `end_of_image`, after `prepare` and `preroll`, so errors of layout and copying surface there.
 * The producer factory is shared by the whole process, so the fixture swaps it out and puts it
 * back.
 */
#include <chrono>
#include <stdexcept>
#include <thread>

#include <gmock/gmock.h>

#include "core/errors/general_messages.h"
#include "core/tree/av_tree.h"
#include "core/util/unicode.h"
#include "devices/mmc/device.h"
#include "devices/recording/cdx_file_system.h"
#include "devices/recording/cdx_jobs.h"
#include "devices/recording/vcd_burner.h"
#include "drive_fixture.h"
#include "feedback/alert.h"
#include "model/image/dir_entry.h"
#include "model/image/image_script.h"
#include "output/targets/file_set/file_set_factory.h"
#include "output/targets/file_set/padus_cd_target.h"
#include "platform/clock.h"
#include "support/drives/opcodes.h"
#include "support/errors.h"
#include "support/files.h"

namespace block_device {
namespace {

using recording::CdxFileSystemNode;
using test::Bytes;

constexpr std::uint32_t kRawBytes = 2352;

const drives::MmcDriveTraits kCdRecorder{
    .product = "CD-R", .profiles = {0x0009, 0x000A}, .write_speeds = {706, 1412}};

// Raw sectors whose bytes tell their number.
class NumberedSectors : public recording::CdxSectorSource {
public:
    // The pattern is the sector number plus `at % 7`, cut to a byte: byte 10 of sector 5 is 5 + 3
    // = 8. Since 2352 = 7 * 336, the second term starts afresh in each sector, so the bytes are
    // the same however reads are split at sector boundaries. Changing 7 to a number that does not
    // divide 2352 would break the comparison with NumberedBytes().
    bool read(std::uint32_t first, std::span<std::uint8_t> out) override {
        for (std::size_t at = 0; at < out.size(); ++at)
            out[at] = static_cast<std::uint8_t>(first + at / kRawBytes + at % 7);
        return true;
    }
};

Bytes NumberedBytes(std::uint32_t count) {
    Bytes bytes(std::size_t{count} * kRawBytes);
    NumberedSectors().read(0, bytes);
    return bytes;
}

// Lays a disc out as one track of raw sectors, with the first segment item where the test puts it.
class TestProducer : public recording::CdxProducer {
public:
    TestProducer(std::uint32_t sectors, std::int32_t item_address, bool succeeds)
        : sectors_(sectors), item_address_(item_address), succeeds_(succeeds) {}

    std::int16_t lay_out(CdxFileSystemNode& tree, recording::CdxVolumeDescriptor&,
                         recording::CdxCdRomJob& disc) override {
        // Zero reports failure, and it is returned before `disc` gets a layout.
        if (!succeeds_) return 0;
        auto track = std::make_shared<recording::CdxTrack>();
        track->data = true;
        track->mode = recording::kTrackModeRaw;
        track->sector_count = sectors_;
        track->source = std::make_shared<NumberedSectors>();
        auto layout = std::make_shared<recording::CdxDiscLayout>();
        layout->session_at(0)->append_track(track);
        disc.set_laid_out(layout);
        // The address goes into the caller's tree, where the target reads it to correct the
        // information files. A tree without the item is left as it is.
        if (const auto segment = tree.child(u"SEGMENT")) {
            if (const auto item = segment->child(u"ITEM0001.DAT")) {
                item->address = item_address_;
                item->size = kRawBytes;
            }
        }
        return recording::kRecordingYes;
    }

private:
    std::uint32_t sectors_;
    std::int32_t item_address_;
    bool succeeds_;
};

class VideoCdBurn : public DriveFixture {
protected:
    VideoCdBurn() {
        root_.SetFileName("DISC");
        root_.SetIsDirectory(true);
        // Installing returns the factory that was there before. With null in place no producer
        // exists until a test installs one, which the first half of AFailedLayoutIsTold depends
        // on.
        previous_producer_ = recording::InstallVideoCdProducer(nullptr);
    }
    // Other tests in the same process would otherwise get this test's producer.
    ~VideoCdBurn() override { recording::InstallVideoCdProducer(previous_producer_); }

    Image::DirEntry Folder(const Image::DirEntry& parent, const std::string& name) const {
        const Image::DirEntry folder = parent.GetDirEntryArray().Append();
        folder.SetFileName(name);
        folder.SetIsDirectory(true);
        return folder;
    }

    Image::DirEntry File(const Image::DirEntry& parent, const std::string& name,
                         const Bytes& contents) const {
        const Image::DirEntry file = parent.GetDirEntryArray().Append();
        file.SetFileName(name);
        // The host path repeats the path in the tree, as in DISC/VCD/INFO.VCD below the temporary
        // folder, so tests can read back by name what the target rewrote.
        const std::string path = host_ / (parent.GetPathName() + "/" + name);
        test::WriteFile(path, contents);
        file.SetFullPathName(path);
        return file;
    }

    // A Video CD whose INFO holds the usual address of its first segment item, and whose ENTRIES has two.
    void AddVideoCd() {
        Bytes info(2048);
        // Minutes, seconds and frames with two decimal digits to a byte, at 75 frames a second:
        // 00:06:00 is 450 sectors.
        info[48] = 0x00, info[49] = 0x06, info[50] = 0x00;
        Bytes entries(2048);
        // The number of entries. Each takes four bytes from 12 on, the last three being its
        // address: 00:10:00 is 750 sectors, and 01:00:74 is 4500 + 74 = 4574.
        entries[11] = 2;
        entries[12] = 2, entries[13] = 0x00, entries[14] = 0x10, entries[15] = 0x00;
        entries[16] = 2, entries[17] = 0x01, entries[18] = 0x00, entries[19] = 0x74;
        const Image::DirEntry vcd = Folder(root_, "VCD");
        File(vcd, "INFO.VCD", info);
        File(vcd, "ENTRIES.VCD", entries);
        File(Folder(root_, "SEGMENT"), "ITEM0001.DAT", Bytes(kRawBytes, 1));
        File(Folder(root_, "MPEGAV"), "AVSEQ01.DAT", Bytes(kRawBytes, 2));
        File(root_, "README.TXT", Bytes(10, 3));
    }

    std::unique_ptr<FileSetTarget> TargetOn(std::int32_t flavor = 2) {
        // Each call adds another recorder, and `model_` and `bin_` then refer to the newest one.
        model_ = &AddRecorder(kCdRecorder);
        model_->Load(drives::Medium::CdR);
        Search();
        const device drive(device_id{.transport = kPadusTransport, .bus = 0});
        auto target = MakeVCDTarget(flavor, sink_, drive, nullptr, FileSpec(), root_, 0x280000);
        bin_ = model_->MediumPath();
        return target;
    }

    static std::vector<std::string> Names(const CdxFileSystemNode& node) {
        std::vector<std::string> names;
        // Each UTF-16 unit is narrowed to a char, which is enough for the plain ASCII names used
        // here.
        for (const auto& child : node.children())
            names.emplace_back(child->name().begin(), child->name().end());
        return names;
    }

    const test::CapturedDiagnostics quiet_;
    platform::ManualClock clock_;
    const test::TempDir host_;
    // The trees come before `sink_` and `root_`, which are built on their addresses, and so are
    // destroyed after them.
    AVTree script_tree_, directory_tree_;
    const Image::ImageSink sink_ = Image::ImageScript(EditorEmbryo::ForRoot(&script_tree_)).GetImageSink();
    const Image::DirEntryInfo root_{&directory_tree_};
    drives::MmcDriveModel* model_ = nullptr;
    std::string bin_;

private:
    recording::CdxProducerFactory previous_producer_;
};

TEST_F(VideoCdBurn, DescribesTheStandardFoldersFirst) {
    AddVideoCd();
    const Image::DirEntry inner =
        Folder(root_.GetDirEntryArray().Find("SEGMENT", Image::NameMatch::Exact), "X");
    inner.SetFullPathName(host_ / "X");
    const Image::DirEntry other = Folder(root_, "OTHER");
    File(Folder(other, "EXT"), "NOTE.TXT", Bytes(4, 4));

    auto made = TargetOn();
    auto& target = dynamic_cast<PadusCDTarget&>(*made);
    EXPECT_FALSE(target.IsSVCD());
    EXPECT_EQ(target.GetTrackFolderName(), "MPEGAV");
    const auto tree = target.BuildFileSystemTree();
    EXPECT_THAT(Names(*tree), testing::ElementsAre("VCD", "SEGMENT", "MPEGAV", "README.TXT", "OTHER"));
    // Inside a standard folder everything is a file; elsewhere a folder named EXT is a folder like any.
    const auto segment = tree->child(u"SEGMENT");
    EXPECT_FALSE(segment->child(u"X")->is_folder());
    EXPECT_TRUE(tree->child(u"OTHER")->child(u"EXT")->is_folder());
    EXPECT_EQ(unicode::ConvertWideToByte(tree->child(u"README.TXT")->source_path()),
              host_ / "DISC/README.TXT");

    // Added last but listed second: the standard folders keep an order of their own, whatever the
    // order in the directory. The other items follow in the order they were added.
    Folder(root_, "EXT");
    EXPECT_THAT(Names(*target.BuildFileSystemTree()),
                testing::ElementsAre("VCD", "EXT", "SEGMENT", "MPEGAV", "README.TXT", "OTHER"));

    // The name is matched by case, so "vcd" counts as no VCD folder at all, and building the tree
    // throws.
    root_.GetDirEntryArray().Find("VCD", Image::NameMatch::Exact).SetFileName("vcd");
    EXPECT_QK_X(target.BuildFileSystemTree(), msg::kInternalSoftwareError);
}

TEST_F(VideoCdBurn, RecordsTheLaidOutDiscAndMovesTheInformationFiles) {
    AddVideoCd();
    // The item address of 1000 lies beyond the 300 sectors recorded, which does no harm here
    // because it only feeds the address arithmetic.
    recording::InstallVideoCdProducer([] { return std::make_unique<TestProducer>(300, 1000, true); });
    auto target = TargetOn();
    target->set_exclusive_access(true);
    target->prepare({.total = 0, .sector = 2048});
    target->preroll(false, 4);
    target->end_of_image();
    target->set_exclusive_access(false);

    // The sectors must arrive raw and in order, 300 * 2352 bytes with nothing before or after
    // them.
    EXPECT_TRUE(test::ReadFile(bin_) == NumberedBytes(300));
    EXPECT_THAT(test::ReadTextFile(model_->CueSheetPath()), testing::HasSubstr("MODE2/2352"));
    // The item at 1,000 + 150 = 1,150 sectors: 00:15:25; each entry moved by 700 frames.
    const Bytes info = test::ReadFile(host_ / "DISC/VCD/INFO.VCD");
    EXPECT_THAT(std::vector(info.begin() + 48, info.begin() + 51), testing::ElementsAre(0x00, 0x15, 0x25));
    // The shift is 1,150 - 450 = 700, the new item address less the one INFO.VCD held. The first
    // entry becomes 750 + 700 = 1450, or 19 * 75 + 25, which is 00:19:25.
    const Bytes entries = test::ReadFile(host_ / "DISC/VCD/ENTRIES.VCD");
    EXPECT_THAT(std::vector(entries.begin() + 13, entries.begin() + 16),
                testing::ElementsAre(0x00, 0x19, 0x25));
    // 4574 + 700 = 5274 = 70 * 75 + 24, so this one carries into its seconds and ends at 01:10:24.
    EXPECT_THAT(std::vector(entries.begin() + 17, entries.begin() + 20),
                testing::ElementsAre(0x01, 0x10, 0x24));
}

TEST_F(VideoCdBurn, AFailedLayoutIsTold) {
    AddVideoCd();
    {
        // No producer is installed yet, so the target has nobody to lay out the disc.
        auto target = TargetOn();
        target->prepare({.total = 0, .sector = 2048});
        EXPECT_QK_X(target->end_of_image(), msg::kUnimplemented);
    }
    // This producer exists but returns zero, which must come out as a different error from having
    // none.
    recording::InstallVideoCdProducer([] { return std::make_unique<TestProducer>(300, 300, false); });
    auto target = TargetOn();
    target->prepare({.total = 0, .sector = 2048});
    EXPECT_THAT([&] { target->end_of_image(); },
                testing::Throws<QK_X>(testing::Property(&QK_X::GetValue, 6)));
    // The layout failed before the copy began, so the medium stays empty.
    EXPECT_EQ(test::ReadFile(bin_).size(), 0u);
}

// An abort from another thread stops the copy before its next buffer, and the recording ends as cancelled.
TEST_F(VideoCdBurn, AnAbortStopsTheCopy) {
    AddVideoCd();
    recording::InstallVideoCdProducer([] { return std::make_unique<TestProducer>(3000, 300, true); });
    auto target = TargetOn();
    target->prepare({.total = 0, .sector = 2048});
    target->preroll(false, 4);
    // Holding the drive at a write command makes sure that the abort arrives in the middle of the
    // copy.
    model_->HoldAt(drives::op::kWrite10, 30);

    std::exception_ptr ended;
    std::thread build([&] {
        try {
            target->end_of_image();
        } catch (...) {
            // An exception that left the thread's function would end the process, so it is kept
            // here and thrown again after the join.
            ended = std::current_exception();
        }
    });
    while (!model_->Holding()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The abort gets its own thread, so that this one can go on to release the drive even if the
    // call waits for the recording to end.
    std::thread host([&] { target->abort(); });
    // Gives the abort time to register while the write is still held; released earlier, the copy
    // could run on before it is noticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    model_->Release();
    build.join();
    host.join();

    // `ended` is written by the other thread and may be read only now that it has been joined.
    ASSERT_TRUE(ended);
    EXPECT_QK_X(std::rethrow_exception(ended), msg::kUserCancel);
    const std::size_t written = test::ReadFile(bin_).size();
    // Something was written before the abort and less than the whole disc after it, so the copy
    // was really cut short.
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, std::size_t{3000} * kRawBytes);
}

TEST_F(VideoCdBurn, LeavesTheInformationFilesWhereTheItemIsInPlace) {
    const std::string info = host_ / "INFO.VCD";
    const std::string entries = host_ / "ENTRIES.VCD";
    Bytes original(64);
    // One entry at 00:06:00, so there is an address that a wrong shift would change.
    original[11] = 1;
    original[13] = 0x00, original[14] = 0x06, original[15] = 0x00;
    test::WriteFile(entries, original);
    test::WriteFile(info, Bytes(64));
    // The false result goes with an entries file that is the same byte for byte.
    EXPECT_FALSE(recording::PatchInformationFiles(info, entries, 1150));
    EXPECT_TRUE(test::ReadFile(entries) == original);
}

TEST_F(VideoCdBurn, ChoosesTheTargetByFlavourAndKit) {
    AddVideoCd();
    // The temporary target lives until the end of the full expression, so the cast looks at a live
    // object.
    EXPECT_NE(dynamic_cast<PadusSVCDTarget*>(TargetOn(3).get()), nullptr);
    struct Refusal {
        std::uint32_t kind;
        std::int32_t flavor;
        const char* text;
    };
    // Each row has one thing wrong: a flavor that does not exist on a transport that works, then a
    // good flavor on a transport without such a target. The texts tell which of the two checks
    // refused.
    for (const Refusal& row : {Refusal{kPadusTransport, 4, "Unknown FileSet flavor!"},
                               Refusal{kImapiTransport, 2, "Unknown VCD Xpt!"}}) {
        const device drive(device_id{.transport = row.kind}, inquiry_record{});
        try {
            MakeVCDTarget(row.flavor, sink_, drive, nullptr, FileSpec(), root_, 0x280000);
            // Reached only when nothing was thrown.
            ADD_FAILURE() << row.text;
        } catch (const std::runtime_error& refusal) {
            EXPECT_STREQ(refusal.what(), row.text);
        }
    }
    const device ostrem(device_id{.transport = kOstremTransport}, inquiry_record{});
    // Flavor 3 is valid, as shown above, so it is the transport that is refused here, and with a
    // QK_X.
    EXPECT_THROW(MakeVCDTarget(3, sink_, ostrem, nullptr, FileSpec(), root_, 0x280000), QK_X);
}

}  // namespace
}  // namespace block_device
