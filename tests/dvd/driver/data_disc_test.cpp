/*
 * Exercises data-disc builds from end to end: a fixture keeps a small folder called data on the
 * host, the script takes it as its source, and the result is an image file, a folder or a
 * simulated drive. Most tests run the whole chain through test::Build, while others call plan,
 * make_media_ready and build themselves to fail or cancel between the stages. The scanning tests
 * skip the build and look at the tree that TreeScanner leaves in root. The sources and device
 * members are handles into the one script, so a change made through them is what the next scan or
 * build sees.
 */
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include <gmock/gmock.h>

#include "core/errors/build_messages.h"
#include "core/errors/file_error.h"
#include "core/errors/file_system_messages.h"
#include "core/errors/general_messages.h"
#include "core/util/scope_exit.h"
#include "dvd/driver/image.h"
#include "dvd/driver/source_image.h"
#include "dvd/driver/tree_scanner.h"
#include "dvd/udf/image_fixture.h"
#include "feedback/debug_log_file.h"
#include "feedback/dided_status.h"
#include "model/image/image_sink.h"
#include "output/targets/dummy_target.h"
#include "output/targets/image_target.h"
#include "support/alerts.h"
#include "support/builds.h"
#include "support/file_size_limit.h"
#include "support/shell.h"

namespace {

namespace fs = std::filesystem;
using test::Output;
using testing::HasSubstr;

// Sizes are given in binary megabytes, which divide evenly into 2048-byte sectors; a test that
// needs a partly filled last sector adds a few bytes.
constexpr std::size_t kMegabyte = 1 << 20;

class DataDisc : public test::ImageFixture {
protected:
    // Each test thus starts with one source folder that holds a single file of 100 bytes, and the
    // entry counts and sizes expected below include that file.
    DataDisc() {
        Put("readme.txt", 100);
        AddSource(host / "data");
    }

    // The seed moves on with each call, so two files of equal size still differ in content and a
    // mix-up between them shows in a comparison.
    void Put(const std::string& name, std::size_t size) {
        test::WriteFile(host / ("data/" + name), test::RandomBytes(size, ++seed));
    }
    void AddSource(const std::string& folder) { sources.Append().SetFile(FileSpec(folder), {}); }
    // Entries are added to whatever root already holds, so a test that scans again clears root
    // first.
    void Scan(bool follow_aliases = true) { TreeScanner(root, nullptr, follow_aliases).Scan(sources); }
    // The UTF-8 locale is set for the tools because one of the file names compared is Japanese.
    std::string InHost(const std::string& command) {
        return test::OutputOf("cd " + test::Quoted(host.Path()) + " && export LC_ALL=C.UTF-8 && " + command);
    }
    // Only the transport id is changed, which is enough to send the output to DummyTarget instead
    // of a file.
    void UseSimulatedDrive(std::uint32_t copies) {
        script.GetImageSink().SetCopies(copies);
        device.SetTransportId(DummyTarget::kTransport);
    }

    // Initialised from the script once; Append and the setters are called on these const handles
    // and still change the script.
    const Image::ImageFolders sources = script.GetImageSource().GetImageFolders();
    const Image::DeviceInfo device = script.GetImageSink().GetDeviceInfo();
};

TEST_F(DataDisc, UdfJolietAndTheFolderHoldTheSameFiles) {
    const std::string long_name(120, 'n');
    // The names cover mixed case, a colon, a pair that becomes equal if the colon is replaced by
    // an underscore, characters outside ASCII, and 120 letters in a row.
    for (const std::string& name : {std::string("MixedCase.Txt"), std::string("a:b"), std::string("a_b"),
                                    std::string("日本語.txt"), long_name}) {
        Put(name, 3000 + name.size());
    }
    // The sizes run from 0 to 97 * 49 = 4753 bytes, so there is an empty file as well as files of
    // one, two and three sectors.
    for (int i = 0; i < 50; ++i) Put("many/" + std::to_string(i), 97 * i);
    // The extra byte leaves a last sector that holds one byte of data.
    Put("large", 6 * kMegabyte + 1);
    fs::create_directory(host / "data/empty");
    options.SetBuildJoliet(true);

    test::Build(script, host / "disc.iso");
    test::Build(script, host / "out", Output::Folder);

    // Each view gets its own directory, and diff compares the folder build directly, because there
    // the names must be unchanged too.
    InHost("7z x -tudf -oudf disc.iso && 7z x -tiso -ojoliet disc.iso && diff -r data out/data");
    // The file systems change some of the names, so only the contents compare.
    const auto contents = [&](const std::string& view) {
        // The first 32 characters of each line are the hash; cutting off the path and sorting
        // makes the order and the names irrelevant. The test for the empty folder comes last
        // because it decides the exit status of the command, and no hash would show that the
        // folder is gone.
        return InHost("find " + view + " -type f -exec md5sum {} + | cut -c-32 | sort; test -d " + view +
                      "/empty");
    };
    EXPECT_EQ(contents("udf"), contents("data"));
    EXPECT_EQ(contents("joliet"), contents("data"));
    // The 120 letters come back as the first 103 followed by ~1, a name of 105 characters.
    EXPECT_TRUE(fs::exists(host / ("joliet/" + long_name.substr(0, 103) + "~1")));
    EXPECT_EQ(FileSpec(host / "out/data/large").ModifiedDate(), FileSpec(host / "data/large").ModifiedDate());
}

TEST_F(DataDisc, AFolderMayHaveMoreFilesThanCanBeOpen) {
    for (int i = 0; i < 100; ++i) Put(std::to_string(i), 10);
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // Only the soft limit drops to 50, below the 101 files in the folder. The hard limit stays, so
    // the old value can be set again without privileges.
    const rlimit lowered{50, limit.rlim_max};
    setrlimit(RLIMIT_NOFILE, &lowered);
    // The limit holds for the whole process, so it has to go back even if the build throws, or
    // later tests would run short of descriptors.
    const ScopeExit restore([&] { setrlimit(RLIMIT_NOFILE, &limit); });

    test::Build(script, host / "out", Output::Folder);
    InHost("diff -r data out/data");
}

TEST_F(DataDisc, AFolderIsNotBuiltOverItsOwnSource) {
    const test::Bytes before = test::ReadFile(host / "data/readme.txt");
    // Folder output adds the name data below its destination, so building into the host folder
    // would write to host/data, the source itself.
    EXPECT_THROW(test::Build(script, host.Path(), Output::Folder), FileError);
    EXPECT_EQ(test::ReadFile(host / "data/readme.txt"), before);
}

TEST_F(DataDisc, FailuresEndTheBuildAndItsThread) {
    enum class Trouble { FullAtOnce, FullLater, SourceShrinks, Cancel };
    // The count taken after this build is the baseline; a thread that lives on for good after the
    // first build is then not mistaken for one left by a failure.
    test::Build(script, host / "warm-up");  // A sanitizer starts a thread of its own with the first of ours.
    const std::size_t threads = test::CountThreads();

    for (const Output output : {Output::ImageFile, Output::Folder}) {
        for (const Trouble trouble :
             {Trouble::FullAtOnce, Trouble::FullLater, Trouble::SourceShrinks, Trouble::Cancel}) {
            SCOPED_TRACE(static_cast<int>(trouble));
            // The round with the shrinking source leaves the file at 4 MB, so each round stretches
            // it to 64 MB again before planning.
            fs::resize_file(host / "data/readme.txt", 64 * kMegabyte);
            test::SetSink(script, host / (output == Output::Folder ? "out" : "disc.iso"), output);
            // Only the cancelling round gets a limit that the build can reach; INT64_MAX lies far
            // beyond the 64 MB there are to write.
            test::CancellingStatus status(trouble == Trouble::Cancel ? 4 * kMegabyte : INT64_MAX);
            Image::image image(script, &status);
            image.plan();

            if (trouble == Trouble::FullAtOnce) {
                // The limit of 1 MB is in force only until the end of this block, so the failure
                // has to come while the target is prepared, before build runs.
                const test::FileSizeLimit full(kMegabyte);
                EXPECT_THROW(image.make_media_ready(), QK_X);
                continue;
            }
            image.make_media_ready();
            if (trouble == Trouble::FullLater) {
                // Here the target has been prepared without a limit, so it is the writing itself
                // that runs into the 1 MB.
                const test::FileSizeLimit full(kMegabyte);
                EXPECT_THROW(image.build(), QK_X);
            } else if (trouble == Trouble::SourceShrinks) {
                // The plan still counts on 64 MB, so the build runs out of input after 4 MB and
                // must report that instead of filling up the rest.
                fs::resize_file(host / "data/readme.txt", 4 * kMegabyte);
                EXPECT_QK_X(image.build(), msg::kInvalidStream);
                image.abort();
            } else {
                EXPECT_QK_X(image.build(), msg::kUserCancel);
            }
            // A build that had gone on after its failure would be near 64 MB by now; stopping
            // below 8 MB leaves room for data that was already under way.
            EXPECT_LT(status.GetCurrentPosition(), std::int64_t{8 * kMegabyte});
        }
    }
    // The system lists a thread for a moment after it has been joined.
    for (int tries = 0; tries < 1000 && test::CountThreads() > threads; ++tries) usleep(1000);
    EXPECT_LE(test::CountThreads(), threads);
}

TEST_F(DataDisc, NothingIsReportedAsBuiltWithoutAPlanATargetAndAFormatter) {
    test::WriteFile(host / "disc.iso", "earlier");
    test::SetSink(script, host / "disc.iso", Output::ImageFile);
    Image::image image(script, nullptr);
    // Without a plan the call must fail before it opens the target, which is why the earlier
    // content of the file is checked afterwards.
    EXPECT_QK_X(image.make_media_ready(), msg::kInternalSoftwareError);
    EXPECT_EQ(test::ReadTextFile(host / "disc.iso"), "earlier");

    image.plan();
    EXPECT_QK_X(image.build(), msg::kInternalSoftwareError);
    image.make_media_ready();
    // The type changes after the plan and the target are in place, so the missing formatter is the
    // one thing left for build to refuse.
    script.SetProjectType(eProjectType::VCD);
    EXPECT_QK_X(image.build(), msg::kInternalSoftwareError);
}

TEST_F(DataDisc, AFinishedImageIsCopiedWholeOrNotAtAll) {
    // The 700 bytes beyond 3 MB make the length no multiple of 2048, so a copy that rounds to
    // sectors would differ from the source.
    const test::Bytes bytes = test::RandomBytes(3 * kMegabyte + 700);
    test::WriteFile(host / "source.iso", bytes);
    script.GetImageSource().SetFile(FileSpec(host / "source.iso"), {});

    info.SetTransferByteCount(bytes.size());
    test::Build(script, host / "copy.iso");
    EXPECT_TRUE(test::ReadFile(host / "copy.iso") == bytes);

    // Promising one byte more than the file has must be an error and not a copy that is silently
    // short.
    info.SetTransferByteCount(bytes.size() + 1);
    EXPECT_QK_X(test::Build(script, host / "copy.iso"), msg::kInternalSoftwareError);
}

TEST_F(DataDisc, AFinishedImageIsCopiedInWholeSectorsOfAtMostOneStep) {
    // Takes what it is offered and notes how much that was.
    struct Steps final : rt_stream {
        std::int32_t get_status() override { return 0; }
        std::int64_t get_write_pos() override { return written; }
        // Notes the bytes that the source delivered and not the bytes asked for, so a short read
        // at the end shows up as its true length.
        transfer copy_from(rt_stream& source, std::size_t count) override {
            std::vector<std::uint8_t> bytes(count);
            const transfer moved = source.read(bytes);
            written += moved.count;
            counts.push_back(moved.count);
            return moved;
        }
        std::int64_t written = 0;
        std::vector<std::size_t> counts;
    };

    constexpr std::uint32_t kEncryptedSector = 2054;
    // A thousand sectors and a tail of 100 bytes, 2,054,100 bytes in all.
    const std::size_t size = 1000 * kEncryptedSector + 100;
    test::WriteFile(host / "source.iso", test::Bytes(size));
    Steps out;
    DidedStatus status;
    CopySourceImage(FileSpec(host / "source.iso"), {.total = size, .sector = kEncryptedSector}, out, status);
    // The first step takes 638 sectors, 1,310,452 bytes, since one more sector would exceed the
    // largest step. The second takes the other 362, and the tail that fills no sector goes by
    // itself.
    EXPECT_THAT(out.counts, testing::ElementsAre(638 * kEncryptedSector, 362 * kEncryptedSector, 100));
}

TEST_F(DataDisc, ADriveGetsATestPassAndThenEveryCopy) {
    UseSimulatedDrive(2);
    device.SetInTest(Image::testOptions::TestThenWrite);
    {
        // The log is declared before the image and so outlives it; the block closes both before
        // the text is read.
        const CDebugLogFile log(host / "log", 0, 0, true);
        Image::image image(script, nullptr);
        image.plan();
        image.make_media_ready();
        image.build();
    }
    // Two copies and a test pass make three runs, but the test pass must not be numbered as a
    // copy.
    EXPECT_THAT(test::ReadTextFile(host / "log"),
                testing::AllOf(HasSubstr("copy number 2"), testing::Not(HasSubstr("copy number 3"))));
}

TEST_F(DataDisc, ACancelledSecondCopyDoesNotLeaveErasingSwitchedOn) {
    struct Status : DidedStatus {
        void ThrowIfCancelling() override {
            // Cancels at the first check made while erasing is switched on, which happens between
            // the copies. It reads the script's own device, so no byte position has to be guessed.
            if (device.GetEraseDisk()) QK_X::Throw(msg::kUserCancel);
        }
        Image::DeviceInfo device;
    } status;
    status.device = device;
    UseSimulatedDrive(2);

    Image::image image(script, &status);
    image.plan();
    image.make_media_ready();
    EXPECT_QK_X(image.build(), msg::kUserCancel);
    EXPECT_FALSE(device.GetEraseDisk());
}

TEST_F(DataDisc, AChosenTargetReportsTheDriveOrTheRoomForTheImage) {
    UseSimulatedDrive(1);
    device.Setproduct("Dummy CD-R Device1");
    device.SetDeviceState(Image::device_state::NoMedia);
    {
        const CDebugLogFile log(host / "log", 0, 0, true);
        Image::image image(script, nullptr);
        // Choosing the target is enough to query the drive: the state leaves NoMedia and the
        // speeds are filled in, without a plan or a build.
        image.set_target();
    }
    EXPECT_EQ(device.GetDeviceState(), Image::device_state::Identified);
    EXPECT_EQ(device.GetSupportedSpeeds().Size(), 5u);
    EXPECT_THAT(test::ReadTextFile(host / "log"), testing::AllOf(HasSubstr("set_exclusive_access(FALSE)"),
                                                                 HasSubstr("set_exclusive_access(TRUE)")));

    // The image's folder need not exist yet.
    test::SetSink(script, host / "new/disc.iso", Output::ImageFile);
    Image::image(script, nullptr).set_target();
    EXPECT_GT(script.GetImageSink().GetCapacity(), 0);
}

TEST_F(DataDisc, LinksAreFollowedButNotInCircles) {
    test::WriteFile(host / "elsewhere/film", test::Bytes(5000));
    fs::create_directory_symlink("../elsewhere", host / "data/outside");
    // Outside leads to elsewhere, and back leads from there to data again, so a scan that followed
    // each link blindly would never end.
    fs::create_directory_symlink("../data", host / "elsewhere/back");
    fs::create_symlink("readme.txt", host / "data/inside");

    Scan();
    EXPECT_EQ(root.FindByPath("data/outside/film").GetRawSize(), 5000u);
    EXPECT_EQ(root.FindByPath("data/inside").GetRawSize(), 100u);
    // The four are readme.txt, inside, outside and film; back is left out because it would lead
    // into a folder that is being scanned.
    EXPECT_EQ(root.CountEntries(), 4u);

    root.Clear();
    Scan(/*follow_aliases=*/false);
    EXPECT_EQ(root.CountEntries(), 2u);

    root.Clear();
    // Added last, because from here on a scan that follows links fails.
    fs::create_symlink("missing", host / "data/dangling");
    EXPECT_QK_X(Scan(), msg::kUnresolvedAlias);
}

TEST_F(DataDisc, SourcesShareTheRootButNotAName) {
    // The two names differ only in case, which is enough for a question; with no answer prepared,
    // the scan ends as cancelled.
    test::WriteFile(host / "more/README.TXT", "");
    AddSource(host / "more");
    EXPECT_QK_X(Scan(), msg::kUserCancel);

    const test::AnsweredAlerts alerts(AlertAnswer::Accept);
    root.Clear();
    Scan();
    EXPECT_EQ(root.GetFileName(), "data");
    // After consent both files are kept side by side, below a root that is named after the first
    // source.
    EXPECT_EQ(root.CountEntries(), 2u);
    EXPECT_THAT(alerts.shown.at(0).text, testing::ContainsRegex("README.TXT.*readme.txt"));

    root.Clear();
    // The same folder twice gives two names that are exactly equal. That is an error even though
    // alerts are still being accepted.
    AddSource(host / "data");
    EXPECT_QK_X(Scan(), msg::kDuplicateFile);
}

TEST_F(DataDisc, DescribedEntriesStandForStreamsAndHostFolders) {
    const Image::FileDescriptor slot = sources.GetSlot(0);
    const Image::DirEntry described = slot.GetDirEntry();
    described.SetIsDirectory(true);
    const Image::DirEntry stream = Append(described, "stream");
    // A stream has no host file to measure, so its size comes from the entry: 3 sectors of 2054
    // bytes with their headers are 6162 bytes.
    stream.SetSectors(3);
    stream.SetHasSectorHeaders(true);
    Append(described, "renamed").SetFullPathName(host / "data");
    const Image::DirEntry chosen = Append(described, "chosen");
    chosen.SetFullPathName(host / "data");
    // An expanded entry stands for just the children described below it. It has none, so the host
    // folder's file must not appear.
    chosen.SetExpanded(true);

    TreeScanner scanner(root, nullptr, true);
    scanner.Scan(sources);
    EXPECT_TRUE(root.FindByPath("/stream").GetIsStream());
    EXPECT_EQ(root.FindByPath("/renamed").CountEntries(), 1u);
    EXPECT_EQ(root.FindByPath("/chosen").CountEntries(), 0u);
    // The 6162 bytes of the stream and the 100 of readme.txt, which counts once, through renamed,
    // although chosen names the same folder.
    EXPECT_EQ(scanner.GetTotalSize(), 3 * 2054 + 100u);
}

TEST_F(DataDisc, AnUnreadableFolderFailsThePlan) {
    Put("locked/file", 1);
    // Anyone may read the folder above, whatever the umask made it; only the folder in it is shut.
    constexpr fs::perms kAnyoneReads = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec;
    // After the switch to another user, the path down to the locked folder must still be passable,
    // or the error would name a folder higher up.
    fs::permissions(host.Path(), fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(host / "data", kAnyoneReads);
    fs::permissions(host / "data/readme.txt", fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::add);
    fs::permissions(host / "data/locked", fs::perms::none);
    // Permissions do not bind the administrator.
    constexpr uid_t kNobody = 65534;
    // True only if the switch took place, so the clean-up does not try to regain rights that were
    // never given up. The permissions are set before it, while the process still owns the files.
    const bool was_root = geteuid() == 0 && seteuid(kNobody) == 0;
    const ScopeExit restore([&] {
        // The user id goes back first, because the other user may not change the folder's
        // permissions, and without them the temporary folder could not be removed.
        EXPECT_TRUE(!was_root || seteuid(0) == 0);
        fs::permissions(host / "data/locked", fs::perms::owner_all);
    });

    EXPECT_THAT([&] { Image::image(script, nullptr).plan(); },
                testing::Throws<FileError>(testing::Property(&FileError::GetPath, host / "data/locked")));
}

}  // namespace
