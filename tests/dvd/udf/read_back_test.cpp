/*
 * Builds one disc image in memory from a tree of host files, then mounts it once per disc view and
 * checks that what the readers list matches the source folder. A last UDF mount checks what the
 * file listing can't show: the volume's creation date and the extended attributes of a VOB.
 */
#include "core/util/afp_time.h"
#include "image_fixture.h"
#include "storage/disc/udf/udf_volume.h"
#include "storage/fs/base/base_dir_entry.h"
#include "storage/fs/base/base_ext_attr.h"
#include "support/disc.h"
#include "support/memory_stream.h"

namespace {

using ReadBack = test::ImageFixture;

TEST_F(ReadBack, OurReadersFindWhatWasWrittenInAllThreeViews) {
    options.SetBuildJoliet(true);
    for (const std::string name :
         {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_0.BUP", "VTS_01_1.VOB"})
        Add("VIDEO_TS/" + name, 6 * kSectorSize);
    // Sizes run from 0 (F0.TXT, an empty file) to 3450 bytes.
    for (int i = 0; i < 70; ++i) Add("MANY/F" + std::to_string(i) + ".TXT", i * 50);
    Add("Mixed Case/日本語.txt", 3000);
    Folder("NOTHING");
    // The offset counts quarter hours, so +04 is one hour: 13:00 here is the 12:00 UTC expected
    // below.
    root.SetRecordingDate("2004071513000000+04");

    test::MemoryStream image;
    UDFBuilder builder(nullptr, nullptr);
    builder.layoutImage(root, script);
    builder.writeImage(root, &image);

    const FileSpec sources(host.Path());
    for (const auto view : test::kDiscViews) {
        SCOPED_TRACE(VolumeTypeName(view));
        const FileSpec disc = test::Mount(view, image);
        const auto files = test::FilesBelow(disc);
        // 5 in VIDEO_TS, 70 in MANY and 1 in Mixed Case; folders are not counted, so NOTHING needs
        // its own check below.
        EXPECT_EQ(files.size(), 76u);
        // The plain ISO 9660 names have a small alphabet.
        if (view != COMMON_ALL::VT_DVD_HFS_FILE) {
            EXPECT_TRUE(files == test::FilesBelow(sources));
        }
        for (const char* folder : {"VIDEO_TS", "MANY"})
            EXPECT_TRUE(test::FilesBelow(disc.Lookup(folder)) == test::FilesBelow(sources.Lookup(folder)));
        EXPECT_TRUE(disc.Lookup("NOTHING").GetChildren().empty());

        const FileSpec vob = disc.Lookup("VIDEO_TS").Lookup("VTS_01_1.VOB");
        // The reader's byte location is relative to the partition: in sectors, plus the
        // partition's start, it gives the file's extent.
        EXPECT_EQ(disc.GetVolume().GetPartitionStart().value + vob.GetMediaByteLocation() / kSectorSize,
                  ExtentOf("VIDEO_TS/VTS_01_1.VOB"));
    }

    const FileSpec udf_root = test::Mount(COMMON_ALL::VT_UDF, image);
    const auto& volume = static_cast<const UDF_VOLUME&>(*udf_root.GetVolume().get());
    EXPECT_EQ(volume.getCreationDate().value,
              FileTimeToAFPTime(platform::FromUtcCalendar({2004, 7, 15, 12})));

    const FileSpec vob = udf_root.Lookup("VIDEO_TS").Lookup("VTS_01_1.VOB");
    // The arguments are a first index and a maximum count: 10 are asked for and 2 come back.
    const auto attributes = vob.GetDirEntry().get()->getEAEntries(0, 10).value;
    ASSERT_EQ(attributes.size(), 2u);
    EXPECT_EQ(attributes[0]->getAttrID().value, "*UDF FreeEASpace");
    EXPECT_EQ(attributes[0]->attrType().value, 2048);
    test::Bytes data(100);
    // The buffer is larger than the attribute, so the result is the attribute's own length.
    EXPECT_EQ(attributes[0]->read(data).value, 40u);
    EXPECT_EQ(vob.GetDirEntry().get()->getEAEntries(1, 1).value.at(0)->getAttrID().value,
              "*UDF DVD CGMS Info");
    EXPECT_EQ(diagnostics.Text().find(" is "), std::string::npos) << diagnostics.Text();
}

}  // namespace
