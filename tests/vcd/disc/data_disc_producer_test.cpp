/*
 * Lays a tree of host files out as an ISO data disc and reads the result back through the disc
 * file systems. The fixture holds the tree, the volume description and the CD-ROM job that
 * receives the layout. Node adds files and folders, lay_out places them, and ReadDisc fetches the
 * sectors from the job, so it needs a successful lay_out first. The refusals run one after another
 * on a single tree, each test step removing the cause of the previous one.
 */
#include "vcd/disc/data_disc_producer.h"

#include <gmock/gmock.h>

#include "core/errors/build_messages.h"
#include "core/errors/file_system_messages.h"
#include "core/errors/storage_status.h"
#include "core/util/unicode.h"
#include "devices/recording/cdx_jobs.h"
#include "storage/disc/disc_file_systems.h"
#include "support/disc.h"
#include "support/errors.h"
#include "support/memory_stream.h"

namespace {

using block_device::recording::CdxCdRomJob;
using block_device::recording::CdxFileSystemNode;
using block_device::recording::CdxVolumeDescriptor;
using test::Bytes;

class DataDiscProducer : public testing::Test {
protected:
    // A node without contents gets no source path and stands for a folder. Empty contents still
    // write a host file, so an empty file and a folder remain distinct.
    std::shared_ptr<CdxFileSystemNode> Node(CdxFileSystemNode& parent, const std::u16string& name,
                                            const std::optional<Bytes>& contents = std::nullopt) {
        auto node = std::make_shared<CdxFileSystemNode>();
        node->set_name(name);
        if (contents) {
            // The counter gives each host file a name of its own, so two nodes of the same name in
            // different folders cannot overwrite each other.
            const std::string path = host_ / ("file" + std::to_string(++files_));
            test::WriteFile(path, *contents);
            node->set_source_path(unicode::ConvertByteToWide(path));
        }
        node->attach(parent, 0);
        return node;
    }

    /// Every block that the CD-ROM job gives of the laid-out disc.
    static Bytes ReadDisc(CdxCdRomJob& disc) {
        const auto& track = disc.laid_out()->session_at(0)->track_at(0);
        EXPECT_EQ(track->mode, block_device::recording::kTrackModeData);
        Bytes bytes(std::size_t{track->sector_count} * kSectorSize);
        // The count goes in as the sectors wanted and comes back as the sectors read, hence the
        // second comparison.
        std::uint32_t count = track->sector_count;
        EXPECT_EQ(disc.read_sectors(bytes, count), block_device::recording::kCdRomYes);
        EXPECT_EQ(count, track->sector_count);
        return bytes;
    }

    const test::TempDir host_;
    int files_ = 0;
    CdxFileSystemNode tree_;
    CdxVolumeDescriptor volume_{.volume_id = u"Disc"};
    CdxCdRomJob disc_{std::nullopt, 16};
};

TEST_F(DataDiscProducer, LaysTheTreeOutAsAnIsoImageThatReadsBackWhole) {
    // Has to come before the mount below, which looks for a file system to read the image with.
    RegisterDiscFileSystems();
    const Bytes readme = test::RandomBytes(5000, 3);
    const auto file = Node(tree_, u"README.TXT", readme);
    const auto folder = Node(tree_, u"Notes");
    Node(*folder, u"first.txt", Bytes{1, 2, 3});
    Node(*folder, u"EMPTY", Bytes{});

    EXPECT_EQ(cd_image::DataDiscProducer().lay_out(tree_, volume_, disc_),
              block_device::recording::kRecordingYes);
    test::MemoryStream image(ReadDisc(disc_));
    const auto read = test::FilesBelow(test::Mount(COMMON_ALL::VT_DVD_HFS_FILE, image));
    // Names come back in upper case, as plain ISO names: Notes/first.txt is found as
    // NOTES/FIRST.TXT.
    EXPECT_EQ(read, (std::map<std::string, Bytes>{
                        {"NOTES/EMPTY", {}}, {"NOTES/FIRST.TXT", {1, 2, 3}}, {"README.TXT", readme}}));
    // lay_out writes the place and size of each file back into the caller's nodes. The address
    // counts sectors, so it is multiplied by the sector size to find the bytes.
    ASSERT_TRUE(file->address && file->size);
    EXPECT_TRUE(std::equal(readme.begin(), readme.end(),
                           image.contents.begin() + std::ptrdiff_t{*file->address} * kSectorSize));
    EXPECT_EQ(*file->size, 5000u);
    EXPECT_EQ(folder->size, std::optional<std::uint32_t>(kSectorSize));
}

// Nothing is laid out that could not be recorded whole.
TEST_F(DataDiscProducer, RefusesWhatTheDiscCannotHold) {
    const auto folder = Node(tree_, u"A");
    Node(*folder, u"x.txt", Bytes{1});
    // The two names differ only in case and would become the same ISO name.
    const auto twin = Node(*folder, u"X.TXT", Bytes{2});
    EXPECT_QK_X(cd_image::DataDiscProducer().lay_out(tree_, volume_, disc_), msg::kNoLegalIsoName);

    // The new name ends the clash, so the missing host file is what gets refused next.
    twin->set_name(u"Y.TXT");
    twin->set_source_path(unicode::ConvertByteToWide(host_ / "gone"));
    EXPECT_QK_X(cd_image::DataDiscProducer().lay_out(tree_, volume_, disc_), StorageErr::kFileNotFound);

    // Clearing the path takes the missing file out of the way and leaves the small capacity as the
    // reason.
    twin->set_source_path(u"");
    volume_.capacity = 20;
    EXPECT_QK_X(cd_image::DataDiscProducer().lay_out(tree_, volume_, disc_), msg::kInsufficientSpace);
    // None of the three refusals left a partial layout in the job.
    EXPECT_FALSE(disc_.laid_out());
}

}  // namespace
