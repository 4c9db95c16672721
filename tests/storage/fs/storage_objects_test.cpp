#include <thread>

#include <gmock/gmock.h>

#include "platform/clock.h"
#include "storage/files/file_spec.h"
#include "storage/fs/base/base_dir_entry.h"
#include "storage/fs/file_channel.h"
#include "storage/fs/host/nt_local_server.h"
#include "storage/fs/host/ntfs_volume.h"
#include "storage/fs/qdx_server.h"
#include "support/errors.h"
#include "support/files.h"

namespace {

using namespace StorageErr;
using platform::DriveKind;
using testing::HasSubstr;

struct ReadOnlyVolume : BASE_VOLUME {
    ReadOnlyVolume() : BASE_VOLUME(VT_UDF) { info_.name = "VOL"; }
};

/// A folder whose listing holds files with the given names. The one without a parent is the root.
struct ListedEntry : BASE_DIR_ENTRY {
    // A child shares its parent's volume; the root makes a new one. An entry that has a parent and
    // an empty listing counts as a file.
    ListedEntry(std::string name, ref_ptr<BASE_DIR_ENTRY> parent, std::vector<std::string> listing = {})
        : BASE_DIR_ENTRY(VT_UDF, parent ? parent->getVolume() : std::make_shared<ReadOnlyVolume>()),
          names(std::move(listing)) {
        // The parent is tested several times below and moved from last, because a moved-from
        // pointer would make each entry look like a root. The folder test reads names, since
        // listing has already been moved away.
        info_.exists = true;
        info_.is_directory = !parent || !names.empty();
        info_.name = std::move(name);
        info_.id = parent ? 1 : 0;
        info_.parent = std::move(parent);
    }

    // Ignores the requested range and builds new children on each call, with this entry as their
    // parent.
    StorageResult<EntryList> getEntries(std::int32_t, std::int32_t) override {
        EntryList entries;
        for (const std::string& name : names)
            entries.push_back(std::make_shared<ListedEntry>(name, Shared(this)));
        return entries;
    }

    std::vector<std::string> names;
};

/// An entry on a disc that has been taken out, whose changes are stored nowhere.
struct LooseEntry : BASE_DIR_ENTRY {
    // A null volume is allowed, for tests of what an entry can answer without one.
    LooseEntry(bool folder, ref_ptr<BASE_VOLUME> volume, std::uint32_t attributes = 0)
        : BASE_DIR_ENTRY(VT_UDF, std::move(volume)) {
        info_.exists = true;
        info_.is_directory = folder;
        info_.attributes = attributes;
    }

    // Reporting success without storing lets attribute changes stick in memory, where the test can
    // read them back.
    StorageStatus writeInfo() override { return kNone; }
    EntryResult lookup(const std::string&, NameCase) override { return kNoDisk; }
};

class StorageObjectsTest : public testing::Test {
protected:
    test::TempDir dir_;
    test::CapturedDiagnostics diagnostics_;
};

TEST_F(StorageObjectsTest, DiscEntriesBuildPathsAndHideRecordsThatAreNoChildren) {
    const auto root = std::make_shared<ListedEntry>("", nullptr);
    // On ISO discs a single byte 0 or 1 names the folder itself or its parent. Names that are
    // empty, dots or contain a path must not become children either, which leaves only b.
    const std::vector<std::string> listing = {"", {'\0'}, "\x01", ".", "..", "../../x", "b"};
    const FileSpec folder(QDX_DIR_ENTRY(std::make_shared<ListedEntry>("a", root, listing)));

    // The form with a range returns the raw listing, while the one without arguments filters it.
    EXPECT_EQ(folder.GetChildren(0, 64).size(), listing.size());
    const std::vector<FileSpec> children = folder.GetChildren();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0].FullPath(), "VOL/a/b");
    EXPECT_EQ(children[0].FullPathw(), u"VOL/a/b");
    EXPECT_TRUE(folder.Parent().IsRoot());
}

TEST_F(StorageObjectsTest, ChangeThatCannotBeStoredIsTakenBackAndReported) {
    // This entry inherits the default writeInfo, which answers kNotImplemented. The setter must
    // then put the old date back, or memory would claim a change that was never stored. Quiet mode
    // silences the report but not the status.
    const auto entry = std::make_shared<ListedEntry>("", nullptr);
    entry->setQuiet(true);
    EXPECT_EQ(entry->setModifiedDate(7), kNotImplemented);
    EXPECT_EQ(entry->getModifiedDate().value, 0);
    EXPECT_EQ(diagnostics_.Text(), "");

    entry->setQuiet(false);
    EXPECT_EQ(entry->setModifiedDate(7), kNotImplemented);
    EXPECT_THAT(diagnostics_.Text(), HasSubstr("Operation: \"writeInfo\", File: \"storage/fs/base/"));
    EXPECT_THAT(diagnostics_.Text(), HasSubstr("not implemented for VT_UDF!!\nEXCEPTION: Not Implemented"));
}

TEST_F(StorageObjectsTest, SomeDefaultsAnswerWithoutAVolume) {
    // Without a volume some questions can still be answered from the entry itself: a folder is not
    // a file. The attributes do need one and answer kNotInitialized.
    const LooseEntry folder(true, nullptr);
    const LooseEntry file(false, nullptr);
    EXPECT_EQ(folder.getRsrcLogicalSize().status, kNotAFile);
    EXPECT_EQ(file.getRsrcLogicalSize().status, kNotImplemented);
    EXPECT_EQ(file.getMediaByteLocation().status, kNotImplemented);
    EXPECT_EQ(file.getAttributes().status, kNotInitialized);
    EXPECT_THAT(diagnostics_.Text(), HasSubstr("Operation: \"getRsrcLogicalSize\""));
}

TEST_F(StorageObjectsTest, CopiesOnlyAttributesThatCanBeSet) {
    const auto volume = std::make_shared<ReadOnlyVolume>();
    // Copying replaces the attributes instead of merging them, so hidden gives way to read-only.
    // The refused 0x40 leaves the earlier result in place.
    LooseEntry copy(false, volume, EntryAttribute::kHidden);
    EXPECT_EQ(copy.copyInfo(LooseEntry(false, volume, EntryAttribute::kReadOnly)), kNone);
    EXPECT_EQ(copy.getAttributes().value, EntryAttribute::kReadOnly);
    EXPECT_EQ(copy.copyInfo(LooseEntry(false, volume, 0x40)), kNotImplemented);
    EXPECT_EQ(copy.getAttributes().value, EntryAttribute::kReadOnly);
}

TEST_F(StorageObjectsTest, LookupInAFolderWhoseDiscIsGoneFails) {
    const FileSpec folder(
        QDX_DIR_ENTRY(std::make_shared<LooseEntry>(true, std::make_shared<ReadOnlyVolume>())));
    EXPECT_QK_X(folder.Lookup("x"), kNoDisk);
}

TEST_F(StorageObjectsTest, HandlesTellEmptyFromUnboundFromMissing) {
    // An empty handle answers kOutOfMemory, and one whose object is not yet tied to a path answers
    // kNotInitialized.
    EXPECT_EQ(QDX_DIR_ENTRY(COMMON_ALL::VT_FTP).isValid(), kOutOfMemory);
    EXPECT_EQ(QDX_DIR_ENTRY(COMMON_ALL::VT_NTFS).isValid(), kNotInitialized);
    EXPECT_EQ(QDX_VOLUME(COMMON_ALL::VT_NTFS, nullptr).mount(), kOutOfMemory);
    EXPECT_EQ(QDX_SERVER().lookup("D:/x").status, kVolumeNotFound);

    // A failed lookup still hands back a usable entry for the missing path, which is how something
    // new gets created there.
    const auto [status, entry] = QDX_SERVER().lookup(dir_ / "missing");
    EXPECT_EQ(status, kFileNotFound);
    EXPECT_EQ(entry.createDirectory(), kNone);
    EXPECT_EQ(entry.get()->createFile("child").status, kNone);
    EXPECT_EQ(entry.get()->createDirectory("child").status, kNameExists);
    EXPECT_EQ(diagnostics_.Text(), "");

    EXPECT_EQ(entry.get()->createDirectory("folder").status, kNone);
    // One, because child is a file and folder is not counted.
    EXPECT_EQ(entry.get()->getFileCount().value, 1);

    // An index out of range reads as null but must throw when set, so that a registration cannot
    // be lost unnoticed.
    EXPECT_EQ(GetFileSystem(20), nullptr);
    EXPECT_THROW(SetFileSystem(20, nullptr), std::out_of_range);
    EXPECT_EQ(CreateServer(11), nullptr);
}

TEST_F(StorageObjectsTest, CountsObjectsAndHandlesInTheirOwnRows) {
    // Takes the counts in a fixed order: the NTFS row, file system objects, client handles, then
    // the total. The change lists below follow that order.
    const auto rows = [] {
        std::vector<std::int32_t> counts;
        for (const int row :
             {int{COMMON_ALL::VT_NTFS}, kAllFileSystemObjects, kClientHandles, kAllStorageObjects})
            counts.push_back(LiveStorageObjects(row, StorageSubKind::DirEntry));
        return counts;
    };
    // Other objects may already be alive in this process, so only differences from this point are
    // compared.
    const std::vector<std::int32_t> before = rows();
    const auto plus = [&](std::vector<std::int32_t> change) {
        for (std::size_t row = 0; row < change.size(); ++row) change[row] += before[row];
        return change;
    };

    const ref_ptr<BASE_DIR_ENTRY> entry = GetFileSystem(COMMON_ALL::VT_NTFS)->newDirEntry();
    EXPECT_EQ(rows(), plus({1, 1, 0, 1}));
    {
        // The handle adds one to its own row and one to the total, making 2, but leaves the object
        // rows alone because it shares the entry.
        const QDX_DIR_ENTRY handle(entry);
        EXPECT_EQ(rows(), plus({1, 1, 1, 2}));
    }
    EXPECT_EQ(rows(), plus({1, 1, 0, 1}));

    EXPECT_STREQ(StorageStatusText(kAccessDenied), "Access denied");
    EXPECT_STREQ(StorageStatusText(kNoSuchVolume), StorageStatusText(kVolumeNotFound));
    for (const std::int32_t status : {1, -15999, -16074, -16072, -16052})
        EXPECT_STREQ(StorageStatusText(status), "Unknown error") << status;
    EXPECT_STREQ(VolumeTypeName(COMMON_ALL::VOLUME_TYPE{5}), "VT_TRQS_UNKNOWN");
    EXPECT_STREQ(ServerTypeName(COMMON_ALL::SERVER_TYPE{10}), "ST_SERVER_UNKNOWN");
}

TEST_F(StorageObjectsTest, ThreadsShareSpecsAndLeaveNoObjectBehind) {
    const auto live = [] {
        return LiveStorageObjects(kAllStorageObjects, StorageSubKind::DirEntry) +
               LiveStorageObjects(kAllStorageObjects, StorageSubKind::FileChannel);
    };
    test::WriteFile(dir_ / "file", "data");
    const FileSpec folder(dir_.Path());
    const int before = live();
    // The folder spec alone keeps this above zero, which shows that the counters work before they
    // are trusted to find a leak.
    EXPECT_GT(before, 0);
    {
        // The threads are joined where the array ends, before the final count. Each one captures
        // its own copy of the spec, and those copies share the objects underneath.
        std::jthread threads[3];
        for (std::jthread& thread : threads) {
            thread = std::jthread([folder] {
                for (int round = 0; round < 50; ++round) {
                    EXPECT_EQ(folder.GetChildren().at(0).OpenFileChannel(OpenMode::kRead).GetEof(), 4);
                    EXPECT_EQ(NT_LOCAL_SERVER().rescanVolumes(), kNone);
                }
            });
        }
    }
    EXPECT_EQ(live(), before);
}

TEST_F(StorageObjectsTest, DriveStaysLockedUntilItIsUnlocked) {
    test::WriteFile(dir_ / "device", "");
    // Time moves only when the code under test waits, so the refused lock can be seen to have
    // waited until 10 before giving up, without slowing the test.
    const platform::ManualClock clock(0);
    // Two volume objects over one device file compete for the same lock, as two programs would.
    NTFS_VOLUME ours({.mount_path = "", .device_path = dir_ / "device", .kind = DriveKind::Optical});
    NTFS_VOLUME theirs({.mount_path = "", .device_path = dir_ / "device", .kind = DriveKind::Removable});

    EXPECT_EQ(ours.lockVolume(), kNone);
    EXPECT_EQ(theirs.lockVolume(), kVolumeLocked);
    EXPECT_EQ(platform::Now(), 10);
    EXPECT_EQ(ours.unlockVolume(), kNone);
    EXPECT_EQ(theirs.lockVolume(), kNone);

    // A volume that cannot be ejected is still reported as locked successfully; the diagnostics
    // are the only sign.
    EXPECT_EQ(QDX_SERVER().findVolume("/proc/self").value.lockVolume(), kNone);
    EXPECT_THAT(diagnostics_.Text(), HasSubstr("Cannot eject.  Drive type is incorrect.\n"));
}

TEST_F(StorageObjectsTest, DumpIndentsTheVolumeOfAnEntry) {
    // Fields stand three columns to the right of their heading and a nested object three further:
    // from 2 the entry's fields are at 5, its volume at 8 and the volume's fields at 11.
    EXPECT_EQ(FileSpec("/proc/version").GetDirEntry().get()->dump(2, true), kNone);
    EXPECT_THAT(diagnostics_.Text(),
                testing::StartsWith("  BASE_DIR_ENTRY\n     retval:             0x00000000\n"));
    EXPECT_THAT(diagnostics_.Text(),
                HasSubstr("\n        NTFS_VOLUME\n           Name:               /proc\n"));
}

}  // namespace
