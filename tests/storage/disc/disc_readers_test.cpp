/*
 * Builds a disc image with genisoimage from a folder of known files, mounts it from memory through
 * the views in kDiscViews, and compares what the readers give with the sources. The fixture makes
 * a new image for each test. A mount reads through the stream it is given, so bytes altered in
 * image.contents show up in later reads, even of a root mounted earlier. Entry ids serve as
 * addresses for such changes: in UDF the block of the file entry within the partition, in the ISO
 * view the byte position of the directory record.
 */
#include <algorithm>
#include <random>

#include <gmock/gmock.h>

#include "core/util/afp_time.h"
#include "core/util/string_printf.h"
#include "storage/disc/disc_file_systems.h"
#include "storage/disc/sector_device.h"
#include "storage/fs/base/base_dir_entry.h"
#include "storage/udf/file_descriptors.h"
#include "support/bytes.h"
#include "support/disc.h"
#include "support/errors.h"
#include "support/memory_stream.h"
#include "support/shell.h"

namespace {

using namespace StorageErr;
using test::Bytes;
using test::ContentsOf;
using test::kDiscViews;
using test::MemoryStream;
using test::Mount;
using test::Slice;
using testing::HasSubstr;
using enum COMMON_ALL::VOLUME_TYPE;

constexpr std::size_t kPrimaryDescriptor = 16 * kSectorSize;
// Counted in sectors from the start of the image. UDF block numbers and media locations are
// relative to it, so it is added before indexing image.contents.
constexpr std::size_t kPartitionStart = 257;
constexpr std::uint8_t kFramingByte = 0xEE;

// Wraps each sector in filler bytes of the framing's header and trailer sizes. The plain bytes
// must be a whole number of sectors, or the iterator would step past the end.
Bytes Framed(const Bytes& plain, SectorFraming framing, std::uint8_t filler = kFramingByte) {
    Bytes framed;
    for (auto sector = plain.begin(); sector != plain.end(); sector += kSectorSize) {
        framed.insert(framed.end(), framing.header_size, filler);
        framed.insert(framed.end(), sector, sector + kSectorSize);
        framed.insert(framed.end(), framing.trailer_size, filler);
    }
    return framed;
}

// The lookups are in lower case although the sources are in upper case, so each use also relies on
// names matching without regard to case.
FileSpec Clip(const FileSpec& root) { return root.Lookup("media").Lookup("clip.bin"); }

std::uint32_t IdOf(const FileSpec& spec) { return spec.GetDirEntry().get()->getEntryID().value; }

/// A bridge image that another program has made.
class DiscReaders : public testing::Test {
protected:
    DiscReaders() {
        RegisterDiscFileSystems();
        test::WriteFile(source / "MEDIA/CLIP.BIN", clip);
        test::WriteFile(source / "MEDIA/EMPTY.BIN", "");
        // File i is i * 3 bytes long, from 0 for F0.TXT to 207 for F69.TXT. Sums over this folder
        // further down depend on these sizes.
        for (int i = 0; i < 70; ++i)  // Their records fill several sectors.
            test::WriteFile(source / StringPrintf("MANY/F%d.TXT", i), test::RandomBytes(i * 3, i + 2));
        // The date must be set before the image is made, because genisoimage copies it into the
        // directory records.
        test::OutputOf("touch -d '2000-03-01 12:00 UTC' " + source / "MEDIA/CLIP.BIN");
        Generate("-udf -J");
    }

    // Makes the image anew from the source folder and replaces the one in memory, so a test can
    // add files or change options and call it again. Edits made to image.contents before that are
    // lost.
    void Generate(const std::string& options) {
        test::OutputOf("TZ=UTC genisoimage -quiet -no-pad -input-charset utf-8 -V VOL " + options + " -o " +
                       image_path + " " + source.Path());
        image.contents = test::ReadFile(image_path);
    }

    /// Changes the clip's UDF file entry, and seals it again.
    void EditFileEntry(auto edit) {
        const std::uint32_t block = IdOf(Clip(Mount(VT_UDF, image)));
        const auto sector = std::span(image.contents).subspan((kPartitionStart + block) * kSectorSize);
        // The sector is a view into image.contents, so copying the entry back changes the image in
        // place and successive edits build on each other. The block goes to Write again because
        // the descriptor's tag records its own location. A failed assertion here leaves only this
        // helper, not the test that called it.
        udf::FileEntry entry;
        ASSERT_EQ(entry.Read(sector), udf::kValid);
        edit(entry);
        std::ranges::copy(entry.Write(block), sector.begin());
    }

    const test::CapturedDiagnostics diagnostics;
    const test::TempDir source, out;
    // Built from the output folder, so it has to be declared after it.
    const std::string image_path = out / "disc.iso";
    const Bytes clip = test::RandomBytes(9000);
    MemoryStream image;
};

TEST_F(DiscReaders, EveryViewGivesTheSourcesInEveryFraming) {
    const auto sources = test::FilesBelow(FileSpec(source.Path()));
    for (const SectorFraming framing :
         {SectorDevice::kPlain, SectorDevice::kDataFrames, SectorDevice::kCopyrightHeaders}) {
        MemoryStream framed(Framed(image.contents, framing));
        for (const auto view : kDiscViews) {
            SCOPED_TRACE(StringPrintf("%s, header of %d", VolumeTypeName(view), framing.header_size));
            const FileSpec root = Mount(view, framed);
            EXPECT_TRUE(test::FilesBelow(root) == sources);

            FileChannel channel = Clip(root).OpenFileChannel(OpenMode::kRead);
            Bytes bytes(5000);
            // Bytes 1001 to 6000 touch three sectors and begin and end inside one, so the framing
            // between sectors has to be skipped twice. 9000 - 6001 = 2999 bytes are then left for
            // the second read, which comes back short instead of failing.
            channel.SetPos(1001);
            EXPECT_EQ(channel.Read(bytes), 5000u);
            EXPECT_EQ(bytes, Slice(clip, 1001, 5000));
            EXPECT_EQ(channel.Read(bytes), 2999u);
            // One byte past the end is a position that can be set; reading there gives nothing.
            channel.SetPos(1, SeekFrom::End);
            EXPECT_EQ(channel.Read(bytes), 0u);
        }
    }
    EXPECT_EQ(diagnostics.Text(), "");
}

TEST_F(DiscReaders, LocationsAreTheExtentsThatIsoinfoPrints) {
    const std::string listing = test::OutputOf("isoinfo -l -i " + image_path);
    for (const auto view : kDiscViews) {
        const FileSpec root = Mount(view, image);
        const std::int64_t start = root.GetVolume().GetPartitionStart().value;
        // The ISO views count locations from the start of the image, UDF from its partition.
        // Adding the start gives the absolute extent that isoinfo lists, since the views share the
        // same file data.
        EXPECT_EQ(start, view == VT_UDF ? 257 : 0);
        for (const FileSpec& file : {Clip(root), root.Lookup("MANY").Lookup("F69.TXT")}) {
            const std::int64_t extent = start + file.GetMediaByteLocation() / kSectorSize;
            EXPECT_THAT(listing, HasSubstr(" " + std::to_string(extent) + " 00]  " + file.LeafName() + ";1"));
        }
    }
}

TEST_F(DiscReaders, EntriesKnowTheirNamesPathsAndDates) {
    // With 94 characters the name is beyond the usual 64 of Joliet, hence the joliet-long option.
    // The plain ISO names cannot carry it, so that view is left out of the check below.
    const std::string long_name = "日本語 " + std::string(90, 'x');
    test::WriteFile(source / long_name, "text");
    Generate("-udf -J -joliet-long");

    for (const auto view : kDiscViews) {
        SCOPED_TRACE(VolumeTypeName(view));
        const FileSpec root = Mount(view, image);
        const FileSpec media = Clip(root).Parent();
        EXPECT_THAT(Clip(root).FullPath(), testing::MatchesRegex("VOL */MEDIA/CLIP.BIN"));
        EXPECT_TRUE(media.Parent().IsRoot());
        // Both values mean noon on 1 March 2000 UTC. 951,912,000 counts seconds from 1970;
        // 5,227,200 is 60 days of 86,400 seconds plus 12 hours, counted from the start of 2000.
        EXPECT_EQ(Clip(root).ModifiedDate(), view == VT_UDF ? FileTimeToAFPTime(951'912'000) : 5'227'200);
        // The entry count includes the folder's own bookkeeping: ISO directories begin with
        // records for themselves and their parent, UDF ones with the parent's alone. The file
        // count on the next line is 2 in either case.
        EXPECT_EQ(media.EntryCount(), view == VT_UDF ? 3 : 4);
        EXPECT_EQ(media.GetDirEntry().get()->getFileCount().value, 2);

        EXPECT_EQ(media.GetDirEntry().lookup("clip.bin", NameCase::Match).status, kFileNotFound);
        // A shorter name, a longer one and an empty one: a comparison that stopped at the shorter
        // length would accept them.
        for (const char* name : {"CLIP.BI", "CLIP.BIN.BAK", ""})
            EXPECT_EQ(media.GetDirEntry().lookup(name).status, kFileNotFound);
        EXPECT_EQ(media.GetDirEntry().open(OpenMode::kRead).status, kNotAFile);
        // Zero asks for neither reading nor writing.
        EXPECT_EQ(Clip(root).GetDirEntry().open(0).status, kParameterError);
        EXPECT_EQ(Clip(root).GetDirEntry().lookup("x").status, kNotADirectory);

        const auto by_id = root.GetVolume().get()->getDirEntry(IdOf(Clip(root)));
        EXPECT_EQ(ContentsOf(FileSpec(QDX_DIR_ENTRY(by_id.value))), clip);
        if (view != VT_DVD_HFS_FILE) {
            EXPECT_EQ(root.Lookup(long_name).LeafName(), long_name);
        }
    }

    const auto found = Mount(VT_JOLIET, image).Lookup("MEDIA").GetDirEntry().get()->lookupw(u"CLIP.BIN");
    ASSERT_TRUE(found.ok());
    EXPECT_TRUE(found.value->getPathNamew().value.ends_with(u"/MEDIA/CLIP.BIN/"));
}

TEST_F(DiscReaders, BatchesInAnyOrderAgreeWithTheWholeListing) {
    for (const auto view : kDiscViews) {
        const FileSpec folder = Mount(view, image).Lookup("MANY");
        const std::vector<FileSpec> all = folder.GetChildren(0, 100);
        // The starts jump forward, skip a batch and go back, so a reader that resumes from where
        // it last stopped must notice when that place is of no use. From 60 and 65 only 10 and 5
        // entries remain of the 70.
        for (const int first : {0, 20, 60, 5, 25, 45, 65}) {
            const auto end = std::min<std::size_t>(first + 20, all.size());
            EXPECT_TRUE(folder.GetChildren(first, 20) == std::vector(all.begin() + first, all.begin() + end));
        }
        EXPECT_TRUE(folder.GetChildren(100, 20).empty());
    }
}

TEST_F(DiscReaders, WritesChangeOnlyTheFilesOwnBytes) {
    // The Joliet view gives an absolute position, so it can index the image directly.
    const std::size_t start = Clip(Mount(VT_JOLIET, image)).GetMediaByteLocation();
    const Bytes data = test::RandomBytes(9000, 77);
    Bytes expected = image.contents;
    // A write of 9000 bytes at 1000 is cut at the file's end, which leaves 8000. The later write
    // at 9001 lies beyond the end and must change nothing.
    std::copy_n(data.begin(), 8000, expected.begin() + start + 1000);

    for (const auto view : kDiscViews) {
        MemoryStream plain(image.contents);
        const FileSpec file = Clip(Mount(view, plain));
        EXPECT_QK_X(file.OpenFileChannel(OpenMode::kRead).Write(data), kAccessDenied);
        FileChannel channel = file.OpenFileChannel(OpenMode::kWrite);
        for (const int position : {1000, 9001}) {
            channel.SetPos(position);
            channel.Write(data);
        }
        EXPECT_TRUE(plain.contents == expected);

        // Between the zero tags that a volume writes until it is given others.
        MemoryStream framed(Framed(image.contents, SectorDevice::kDataFrames, 0));
        FileChannel framed_channel = Clip(Mount(view, framed)).OpenFileChannel(OpenMode::kWrite);
        framed_channel.SetPos(1000);
        framed_channel.Write(data);
        EXPECT_TRUE(framed.contents == Framed(expected, SectorDevice::kDataFrames, 0))
            << VolumeTypeName(view);
    }

    MemoryStream framed(Framed(image.contents, SectorDevice::kDataFrames));
    const FileSpec file = Clip(Mount(VT_DVD_HFS_FILE, framed));
    BASE_VOLUME& volume = *file.GetVolume().get();
    // A write puts down header and trailer along with the sector. They must be set to the bytes
    // the image already has, or the comparison below would find zeros in the framing. Sizes other
    // than those of the framing are turned down.
    EXPECT_EQ(volume.setSectorInfo({Bytes(12, kFramingByte), Bytes(4, kFramingByte)}), kNone);
    EXPECT_EQ(volume.setSectorInfo({Bytes(6), Bytes(4)}), kNotImplemented);
    FileChannel channel = file.OpenFileChannel(OpenMode::kRead | OpenMode::kWrite);
    channel.SetPos(1000);
    // The write now runs to byte 10,000, past the file's 9000 but still within its fifth and last
    // sector, which ends at 10,240. No neighbouring file is touched.
    channel.Write(data, {.past_end = true});
    std::ranges::copy(data, expected.begin() + start + 1000);
    EXPECT_TRUE(framed.contents == Framed(expected, SectorDevice::kDataFrames));

    Bytes raw(3000);
    channel.SetPos(0);
    channel.Read(raw, {.raw = true});
    // Raw reading gives the bytes as they lie on the framed image; 3000 of them are more than one
    // sector, so framing is among them.
    EXPECT_EQ(raw, Slice(framed.contents, file.GetMediaByteLocation(), 3000));
}

TEST_F(DiscReaders, UdfFilesAreFollowedThroughTheirExtents) {
    using udf::short_ad;
    EditFileEntry([](udf::FileEntry& entry) {
        const std::uint32_t first = entry.allocation_descriptors.Get<short_ad>().front().position;
        // Three extents in a new order: the clip from its third block on, 2048 bytes that were
        // never recorded, then the clip's beginning. They cover 4096 + 2048 + 4096 = 10,240 bytes,
        // while the file's length stays 9000.
        entry.allocation_descriptors.Set<short_ad>(
            {{{4096}, first + 2}, {{2048, udf::ExtentLength::Type::Unallocated}}, {{4096}, first}});
    });
    Bytes expected = Slice(clip, 4096, 4096);
    // The unrecorded extent reads as zeros, up to 4096 + 2048 = 6144. The last extent then gives
    // only 9000 - 6144 = 2856 bytes.
    expected.resize(6144);
    expected.insert(expected.end(), clip.begin(), clip.begin() + 2856);
    EXPECT_EQ(ContentsOf(Clip(Mount(VT_UDF, image))), expected);

    // One byte more than the extents cover.
    EditFileEntry([](udf::FileEntry& entry) { entry.information_length = 10'241; });
    EXPECT_QK_X(ContentsOf(Clip(Mount(VT_UDF, image))), kEntityGarbled);
    EditFileEntry([](udf::FileEntry& entry) { entry.allocation_descriptors.Resize(1, udf::ADType::Long); });
    EXPECT_QK_X(ContentsOf(Clip(Mount(VT_UDF, image))), kNotImplemented);
}

TEST_F(DiscReaders, DamageIsRefusedWithItsStatus) {
    const FileSpec iso_clip = Clip(Mount(VT_DVD_HFS_FILE, image));
    const std::size_t record = IdOf(iso_clip);
    // The root folder's first file identifier in UDF. Its first byte belongs to the descriptor's
    // tag, which has a checksum of its own, whereas the CRC covers what follows the tag; hence the
    // two different statuses in the last two cases.
    const std::size_t identifiers =
        kPartitionStart * kSectorSize + Mount(VT_UDF, image).GetMediaByteLocation();
    const struct {
        COMMON_ALL::VOLUME_TYPE view;
        std::size_t position;
        std::uint8_t value;
        std::int32_t status;
    } cases[] = {
        {VT_UDF, kPrimaryDescriptor + 1, 'X', kBadHomeBlock},
        {VT_JOLIET, kPrimaryDescriptor + kSectorSize, 255, kVolumeNotFound},
        {VT_DVD_HFS_FILE, kPrimaryDescriptor + 136, 0xFF, kDirectoryGarbled},  // The path table's size.
        {VT_DVD_HFS_FILE, record, 32, kDirectoryGarbled},                      // The record's length.
        {VT_DVD_HFS_FILE, record + 32, 200, kDirectoryGarbled},                // Its name's length.
        {VT_DVD_HFS_FILE, record + 6, 0xFF, kEndOfData},                       // Its extent.
        {VT_UDF, 34 * kSectorSize + 100, 0xFF, udf::kBadCRC},
        {VT_UDF, identifiers, 0xFF, udf::kBadChecksum},
    };
    for (const auto& [view, position, value, status] : cases) {
        // Each case damages a new copy, so the status can come from that one byte alone. The
        // positions were taken from the intact image beforehand.
        MemoryStream damaged(image.contents);
        damaged.contents[position] = value;
        EXPECT_QK_X(test::FilesBelow(Mount(view, damaged)), status) << position;
    }

    // These two faults are only reported: the mount still succeeds, and the messages come in the
    // order in which the descriptors lie on the disc.
    image.contents[kPrimaryDescriptor + 75] = image.contents[kPrimaryDescriptor + kSectorSize + 120] = 9;
    Mount(VT_JOLIET, image);
    EXPECT_THAT(diagnostics.Text(), HasSubstr("unusedField2[3] is not zero\nSVD volumeSetSizeLE is bad\n"));
}

TEST_F(DiscReaders, AFolderThatHoldsItselfIsWalkedOnce) {
    const FileSpec root = Mount(VT_DVD_HFS_FILE, image);
    // The record's big-endian extent now points at the root, so the files of MANY can no longer be
    // reached. The total is the clip's 9000 bytes, counted once although the root appears again
    // inside itself.
    StoreBigEndian<std::uint32_t>(&image.contents[IdOf(root.Lookup("MANY")) + 6],
                                  root.GetMediaByteLocation() / kSectorSize);
    EXPECT_EQ(root.GetDirectorySize(true), 9000);

    // In UDF, the identifier after the parent's is made to name its own folder.
    const FileSpec many = Mount(VT_UDF, image).Lookup("MANY");
    const auto first_child = std::span(image.contents)
                                 .subspan(kPartitionStart * kSectorSize + many.GetMediaByteLocation())
                                 .subspan(udf::FileIdentifierDesc().Size());
    udf::FileIdentifierDesc identifier;
    ASSERT_EQ(identifier.Read(first_child), udf::kValid);
    ASSERT_EQ(identifier.Name().Utf8(), "F0.TXT");
    // F0.TXT now leads to the folder that holds it. Being empty, it takes nothing from the total:
    // the other files still add 3 * (1 + ... + 69) = 7245 bytes to the clip's 9000.
    identifier.icb.location.block = IdOf(many);
    identifier.characteristics |= udf::FileIdentifierDesc::kDirectory;
    std::ranges::copy(identifier.Write(identifier.tag.location), first_child.begin());
    EXPECT_EQ(Mount(VT_UDF, image).GetDirectorySize(true), 9000 + 3 * (69 * 70 / 2));
}

TEST_F(DiscReaders, RandomDamageNeverCrashes) {
    std::vector<std::size_t> targets;
    for (std::size_t i = 0; i < image.contents.size(); ++i) {
        // Zero bytes are mostly padding, so damage goes to the others, where it is more likely to
        // reach a structure that is read.
        if (image.contents[i] != 0) targets.push_back(i);
    }
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(1);
    for (int round = 0; round < 30; ++round) {
        MemoryStream damaged(image.contents);
        for (int i = 0; i < 40; ++i)
            damaged.contents[targets[random() % targets.size()]] = static_cast<std::uint8_t>(random());
        for (const auto view : kDiscViews) {
            // Only QK_X counts as a refusal; another exception escapes and fails the test.
            try {
                const FileSpec root = Mount(view, damaged);
                Bytes bytes(10'000);
                Clip(root).OpenFileChannel(OpenMode::kRead).Read(bytes);
                root.GetDirectorySize(true);
            } catch (const QK_X&) {
                // A refusal is as good an outcome as a reading.
            }
        }
    }
}

}  // namespace
