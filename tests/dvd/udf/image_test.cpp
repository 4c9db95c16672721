/*
 * Builds disc images and checks them by their bytes and through independent readers such as
 * isoinfo, udfinfo and 7z. A test fills the tree, lays it out and writes it either to a file for
 * the readers or to a memory stream for comparison. The layout must come before the writing, and
 * one layout can be written several times. Other tests make the source, the medium or the user
 * fail and expect the matching error.
 */
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "core/errors/file_system_messages.h"
#include "core/errors/general_messages.h"
#include "core/media/dvd_sectors.h"
#include "core/util/date_text.h"
#include "dvd/udf/file_cache.h"
#include "feedback/dided_status.h"
#include "image_fixture.h"
#include "storage/files/file_spec.h"
#include "storage/rtstream/universal_file_rt_stream.h"
#include "storage/udf/file_descriptors.h"
#include "support/alerts.h"
#include "support/bytes.h"
#include "support/memory_stream.h"
#include "support/shell.h"
#include "support/time_zone.h"

namespace {

using Image::DirEntry;
using test::Bytes;
using test::OutputOf;
using test::Slice;

class DiscImage : public test::ImageFixture {
protected:
    // With a larger sector size the files hold sectors that already carry their headers.
    void AddVideoZone(std::size_t vob_sectors, std::size_t sector_size = kSectorSize) {
        for (const std::string extension : {"IFO", "BUP"}) {
            Add("VIDEO_TS/VIDEO_TS." + extension, 3 * sector_size);
            Add("VIDEO_TS/VTS_01_0." + extension, 6 * sector_size);
        }
        Add("VIDEO_TS/VTS_01_1.VOB", vob_sectors * sector_size);
    }

    Bytes Write(UDFBuilder& builder, Bytes medium = {}) {
        test::MemoryStream stream(std::move(medium));
        builder.writeImage(root, &stream);
        // Holds for each complete write: the position reached must match the byte count that the
        // layout announced.
        EXPECT_EQ(stream.get_write_pos(), static_cast<std::int64_t>(info.GetTransferByteCount()));
        return stream.contents;
    }

    Bytes BuildInMemory(Image::StreamLocator* locator = nullptr) {
        UDFBuilder builder(nullptr, locator);
        builder.layoutImage(root, script);
        return Write(builder);
    }

    void Build() {
        UDFBuilder builder(nullptr, nullptr);
        builder.layoutImage(root, script);
        // The stream is closed on return, before a reader opens the image.
        universal_file_rt_stream file(image, universal_file_rt_stream::kWrite);
        builder.writeImage(root, &file);
    }

    /// The output of a reader, with runs of blanks squeezed to one.
    std::string Read(const std::string& command) {
        // The image path goes last, so a command can end with the option that takes it. Fixed
        // locale and time zone keep the output the same on different machines.
        return OutputOf("LC_ALL=C.UTF-8 TZ=UTC " + command + " " + image + " 2>&1 | tr -s ' '");
    }

    static void ExpectLines(const std::string& text, std::initializer_list<std::string> lines) {
        // Looks for each text anywhere in the output; their order is not checked.
        for (const std::string& line : lines)
            EXPECT_NE(text.find(line), text.npos) << line << " in\n" << text;
    }

    const test::TempDir out;
    const std::string image = out / "disc.iso";
};

/// Generates every file as the same endless noise.
struct Generator : Image::StreamLocator {
    ref_ptr<rt_stream> open_stream(const DirEntry& entry, bool, Image::Fork) override {
        // Keeps the names in the order of opening, which shows whether files share a stream.
        opened.push_back(entry.GetFileName());
        return std::make_shared<test::MemoryStream>(noise);
    }

    Bytes noise = test::RandomBytes(8 * kSectorSize);
    std::vector<std::string> opened;
};

TEST_F(DiscImage, APlainDVDHasItsExactLayout) {
    options.SetVolumeId(u"Größe");
    AddVideoZone(1000);
    Build();

    // 1328 sectors of 2048 bytes.
    EXPECT_EQ(std::filesystem::file_size(image), 2'719'744u);
    // The path table has 8 bytes and the name for each folder, padded to an even length: 10 for
    // the root and 16 for VIDEO_TS. The ö and the ß become one underscore each.
    ExpectLines(Read("isoinfo -d -debug -i"),
                {"Volume id: GR__E", "Volume size is: 1328", "Path table size is: 26",
                 "L Path table start: 257", "M Path table start: 258"});
    ExpectLines(Read("isoinfo -p -i"), {"1: 1 103 ", "2: 1 104 VIDEO_TS"});
    // A gap of 16 sectors, one ECC block, lies before each BUP: VIDEO_TS.IFO fills 272 to 274 and
    // its copy starts at 291; the VOB ends at 1299 and the copy of the title's IFO starts at 1316.
    // Damage to one block thus cannot hit both copies.
    ExpectLines(Read("isoinfo -l -i"),
                {" 272 00] VIDEO_TS.IFO;1", " 291 00] VIDEO_TS.BUP;1", " 294 00] VTS_01_0.IFO;1",
                 " 300 00] VTS_01_1.VOB;1", " 1316 00] VTS_01_0.BUP;1"});
    const std::string udf = Read("udfinfo --utf8");
    // The partition runs from sector 261 for 1066 blocks, right up to the second anchor in the
    // last sector, 1327.
    ExpectLines(udf, {"label=Größe\n", "udfrev=1.02", "integrity=closed", "accesstype=readonly",
                      "numfiles=5\n", "numdirs=2\n", "start=256, blocks=1, type=ANCHOR",
                      "start=1327, blocks=1, type=ANCHOR", "start=261, blocks=1066, type=PSPACE"});
    EXPECT_EQ(udf.find("Error"), udf.npos) << udf;
}

TEST_F(DiscImage, OtherProgramsReadTheSameFilesThroughEveryFileSystem) {
    options.SetBuildJoliet(true);
    AddVideoZone(20);
    const std::string long_name(120, 'L');
    for (const std::string& name :
         {std::string("a:b"), std::string("a_b"), std::string("日本語.txt"), long_name}) {
        Add(name, 3000);
    }
    Add("Mixed Case/empty", 0);
    // Names in alternating case and sizes from 0 to 4900 bytes exercise both the sorting and files
    // that end inside a sector.
    for (int i = 0; i < 50; ++i)
        Add("many/" + std::string(i % 2 ? "file" : "FILE") + " number " + std::to_string(i), i * 100);
    Folder("nothing");
    // Folder() enters the folder in the tree alone; the host needs it too, or diff would report a
    // difference.
    std::filesystem::create_directory(host / "nothing");
    Build();

    Read("7z x -tudf -o" + out / "udf");
    EXPECT_EQ(OutputOf("diff -r " + host.Path() + " " + out / "udf"), "");

    Read("7z x -tiso -o" + out / "joliet");
    // Joliet has no colon, so "a:b" takes the name "a_b" and the real "a_b" gets a tag. The host
    // files are renamed to match, "a_b" first, since the next rename would otherwise overwrite it.
    // The 120 letters are cut to 103 and a tag.
    std::filesystem::rename(host / "a_b", host / "a_b~1");
    std::filesystem::rename(host / "a:b", host / "a_b");
    std::filesystem::rename(host / long_name, host / (long_name.substr(0, 103) + "~1"));
    EXPECT_EQ(OutputOf("diff -r " + host.Path() + " " + out / "joliet"), "");

    EXPECT_EQ(OutputOf("isoinfo -x /A_B~1\\;1 -i " + image), test::ReadTextFile(host / "a_b~1"));
    for (const std::string view : {"", "-J"}) {
        // Keeps the entries directly below the root and lets sort check that they are in byte
        // order. The exit status is that of sort, the last command in the pipe.
        const auto check = test::RunShell("isoinfo -f " + view + " -i " + image +
                                          " | grep -a '^/[^/]*$' | grep -av txt | LC_ALL=C sort -c");
        EXPECT_EQ(check.status, 0) << check.err;
    }
}

TEST_F(DiscImage, AFileOfOverAGibibyteHasSeveralExtents) {
    // Leaves out the zeros, so that the image is as sparse as its source.
    struct SparseFile : universal_file_rt_stream {
        using universal_file_rt_stream::universal_file_rt_stream;
        transfer write_at(std::int64_t pos, const_buffer bytes) override {
            // Comparing the buffer with itself shifted by one byte shows that all bytes are equal,
            // and the first one is zero. The test for empty comes first, as there would be no
            // first byte and size() - 1 would wrap round.
            const bool zeros = !bytes.empty() && bytes[0] == 0 &&
                               !std::memcmp(&bytes[0], bytes.data() + 1, bytes.size() - 1);
            // Zeros are reported as written but left as a hole, which reads back as zeros.
            return zeros ? transfer{bytes.size()} : universal_file_rt_stream::write_at(pos, bytes);
        }
    };
    // UDF keeps an extent's length in 30 bits, so 2^30 + 1 bytes cannot go into one. The host file
    // keeps its 100 random bytes, is stretched with zeros to 1 GiB and ends in an "x", so both
    // ends can be told from a hole.
    Add("large", 100).SetRawSize((1 << 30) + 1);
    OutputOf("truncate -s 1G " + host / "large" + " && printf x >> " + host / "large");
    UDFBuilder builder(nullptr, nullptr);
    builder.layoutImage(root, script);
    SparseFile file(image, SparseFile::kWrite);
    builder.writeImage(root, &file);

    EXPECT_EQ(OutputOf("7z x -tudf -so " + image + " large | cmp - " + host / "large"), "");
}

TEST_F(DiscImage, DatesAreTheSameMomentInBothSeasons) {
    const test::ScopedTimeZone zone("Europe/Berlin");
    // The zone counts quarters of an hour, so +04 is one hour and 13:00 means 12:00 UTC. July has
    // the same text although clocks in Berlin then show 14:00: the offset of standard time is used
    // all year.
    for (const auto& [month, text] :
         {std::pair{1, "2004011513000000+04"}, std::pair{7, "2004071513000000+04"}}) {
        const AFPTime noon = FileTimeToAFPTime(platform::FromUtcCalendar({2004, month, 15, 12}));
        EXPECT_EQ(DateText::FromAFPTime(noon).ToString(), text);
        Add(std::to_string(month), 1).SetRecordingDate(text);
    }
    Build();
    for (const std::string view : {"udf", "iso"}) {
        ExpectLines(Read("7z l -t" + view), {"2004-01-15 12:00:00", "2004-07-15 12:00:00"});
    }
}

TEST_F(DiscImage, DirectoriesBelowLevelEightNeedConsentAndAreLeftOutOfIso9660Alone) {
    options.SetBuildJoliet(true);
    // The root is level 1, so each folder is named after its own level.
    Add("2/3/4/5/6/7/8/9/10/deep", 5);
    EXPECT_QK_X(Lay(), msg::kUserCancel);

    const test::AnsweredAlerts user(AlertAnswer::Accept);
    Build();
    // One question covers both folders that are too deep, while each gets its own diagnostic.
    EXPECT_EQ(user.shown.size(), 1u);
    ExpectLines(diagnostics.Text(),
                {"beyond 8 levels for ISO9660: 9\n", "beyond 8 levels for ISO9660: 10\n"});
    // The ISO 9660 listing stops at level 8, but Joliet and UDF still reach the file.
    EXPECT_TRUE(Read("isoinfo -f -i").ends_with("/7/8\n"));
    ExpectLines(Read("isoinfo -f -J -i"), {"/10/deep"});
    ExpectLines(Read("7z l -tudf"), {"/10/deep"});
}

TEST_F(DiscImage, SectorHeadersAreAddedToAllButTheVideoFilesWhichBringTheirOwn) {
    options.SetBuildJoliet(true);
    script.GetImageAdditions().Append().SetHasSectorHeaders(true);
    AddVideoZone(4, kSectorSizeWithHeader);
    Add("data", 3000);
    const Bytes framed = BuildInMemory();

    const Bytes vob = test::ReadFile(host / "VIDEO_TS/VTS_01_1.VOB");
    // The file's bytes appear unchanged, so no second header was put around its sectors.
    EXPECT_EQ(Slice(framed, ExtentOf("VIDEO_TS/VTS_01_1.VOB") * kSectorSizeWithHeader, vob.size()), vob);
    Bytes plain;
    // Takes the 2048 bytes of user data out of each framed sector, giving a plain image that the
    // readers understand.
    for (std::size_t at = 0; at < framed.size(); at += kSectorSizeWithHeader) {
        std::ranges::copy(Slice(framed, at + kSectorHeaderSize, kSectorSize), std::back_inserter(plain));
    }
    test::WriteFile(image, plain);
    EXPECT_EQ(OutputOf("7z x -tudf -so " + image + " data"), test::ReadTextFile(host / "data"));
    // Four sectors are listed as 4 * 2048 = 8192 bytes; the headers do not count towards the size.
    ExpectLines(Read("7z l -tiso"), {" 8192 8192 VIDEO_TS/VTS_01_1.VOB"});
}

TEST_F(DiscImage, ThePartsOfATitleComeFromOneStreamInEveryCopy) {
    const platform::ManualClock clock;
    for (const std::string name : {"0.IFO", "1.VOB", "2.VOB", "3.VOB"})
        Declare("VIDEO_TS/VTS_01_" + name, 2).SetIsStream(true);
    Generator generator;
    UDFBuilder builder(nullptr, &generator);
    builder.layoutImage(root, script);

    const Bytes first = Write(builder);
    // The second and third VOB are not opened, as they go on reading the stream of the first. This
    // is checked before the second write, which may open streams again.
    EXPECT_EQ(generator.opened, (std::vector<std::string>{"VTS_01_0.IFO", "VTS_01_1.VOB"}));
    // Three parts of two sectors each hold the first six sectors of the noise without a break.
    EXPECT_EQ(Slice(first, ExtentOf("VIDEO_TS/VTS_01_1.VOB") * kSectorSize, 6 * kSectorSize),
              Slice(generator.noise, 0, 6 * kSectorSize));
    // Reading the parts as one stream must leave the last part's own size alone.
    EXPECT_EQ(builder.GetWriteList().back().GetRawSize(), 2u * kSectorSize);
    EXPECT_TRUE(Write(builder) == first);
}

TEST_F(DiscImage, AResourceForkIsAFileOfAttributesAfterTheData) {
    const DirEntry file = Declare("icon", 1);
    file.SetIsStream(true);
    file.SetResourceSize(100);
    Add("next", 10);
    Generator generator;
    const Bytes bytes = BuildInMemory(&generator);
    // The data takes one sector and the attribute file follows it. The fork's 100 bytes start 2098
    // bytes into that file, in its second sector, and match the start of the noise because the
    // fork gets a stream of its own.
    EXPECT_EQ(Slice(bytes, (file.GetExtent() + 1) * kSectorSize + 2098, 100), Slice(generator.noise, 0, 100));

    constexpr std::uint32_t kPartition = 260, kForkEntry = 5;
    udf::FileEntry entry;
    ASSERT_EQ(entry.Read(Slice(bytes, (kPartition + kForkEntry) * kSectorSize, kSectorSize)), udf::kValid);
    EXPECT_EQ(entry.information_length, 4096u);
    EXPECT_EQ(entry.unique_id, kForkEntry + 15);
    // Allocation descriptors count from the start of the partition, extents from the start of the
    // image.
    EXPECT_EQ(entry.allocation_descriptors.Get<udf::short_ad>().at(0).position + kPartition,
              file.GetResourceExtent());
    test::WriteFile(image, bytes);
    // The file after the fork must still be found in its place.
    EXPECT_EQ(OutputOf("7z x -tudf -so " + image + " next"), test::ReadTextFile(host / "next"));
}

TEST_F(DiscImage, WhatIsOnTheMediumAlreadyIsSteppedOver) {
    const DirEntry kept = Declare("kept", 4);
    kept.SetExtent(400);
    kept.SetSkipExtent(true);
    Add("new", 1).SetExtent(410);
    UDFBuilder builder(nullptr, nullptr);
    builder.layoutImage(root, script);

    // Sectors 400 to 403 must keep the old 0xEE bytes, while the gap from 404 up to the new file
    // at 410 is overwritten with zeros.
    const Bytes bytes = Write(builder, Bytes(416 * kSectorSize, 0xEE));
    EXPECT_EQ(Slice(bytes, 400 * kSectorSize, 4 * kSectorSize), Bytes(4 * kSectorSize, 0xEE));
    EXPECT_EQ(Slice(bytes, 404 * kSectorSize, 6 * kSectorSize), Bytes(6 * kSectorSize, 0));
}

TEST_F(DiscImage, FailuresEndTheWriting) {
    struct Cancelling : DidedStatus {
        void ThrowIfCancelling() override {
            if (GetCurrentPosition() > limit) QK_X::Throw(msg::kUserCancel);
        }
        std::int64_t limit = rt_stream::kUnbounded;
    } status;
    const DirEntry file = Add("file", 500'000);
    UDFBuilder builder(&status, nullptr);
    builder.layoutImage(root, script);

    // The cases share one builder, so a failed write must leave the layout usable. The medium is
    // full at 100,000 bytes, well before the anchor at sector 256 (byte 524,288); the cancel limit
    // of 700,000 lies beyond it.
    test::MemoryStream full;
    full.capacity = 100'000;
    EXPECT_QK_X(builder.writeImage(root, &full), StorageErr::kDiskWriteError);
    status.limit = 700'000;
    EXPECT_QK_X(Write(builder), msg::kUserCancel);
    // Lifts the limit, so that the errors below come from the source file and not from the
    // cancelling.
    status.limit = rt_stream::kUnbounded;

    // One byte less than was laid out is enough to fail.
    std::filesystem::resize_file(host / "file", 499'999);
    EXPECT_QK_X(Write(builder), msg::kInvalidStream);
    std::filesystem::remove(host / "file");
    EXPECT_QK_X(Write(builder), StorageErr::kFileNotFound);
    // A stream needs a locator to open it, and this builder was given none.
    file.SetIsStream(true);
    EXPECT_QK_X(Write(builder), msg::kInvalidStream);
}

TEST_F(DiscImage, ADirectoryThatIsNotWhereItWasPlacedEndsTheWriting) {
    Add("folder/file", 10);
    UDFBuilder builder(nullptr, nullptr);
    builder.layoutImage(root, script);
    const DirEntry folder = Folder("folder");
    // Moves the folder after the layout, so its recorded place no longer agrees with where the
    // writer arrives.
    folder.SetExtent(folder.GetExtent() + 1);

    EXPECT_QK_X(Write(builder), msg::kInternalSoftwareError);
}

TEST_F(DiscImage, TheCacheStandsInForSmallFilesAndSharesItsFolder) {
    const platform::ManualClock clock;
    // The two sizes lie on either side of the limit: the first is taken into the cache, the second
    // is still read from its own file.
    const DirEntry small = Add("small", Image::FileCache::kSizeThreshold - 1);
    const DirEntry large = Add("large", Image::FileCache::kSizeThreshold);
    Add("tiny", 7);
    Add("empty", 0);
    test::WriteFile(out / "imager_temp_stream.v0", "in use");
    test::WriteFile(out / "imager_temp_stream.v1", "left behind");
    // Stays open to the end of the test, so the first temporary file counts as in use, unlike the
    // second.
    const universal_file_rt_stream other_build(out / "imager_temp_stream.v0",
                                               universal_file_rt_stream::kRead);
    {
        // Declared before the builder that points to it, and so destroyed after it.
        Image::FileCache cache(nullptr);
        UDFBuilder builder(nullptr, &cache);
        builder.layoutImage(root, script);
        const Bytes uncached = Write(builder);

        // Needs the write list, which the layout has filled. With the small file then removed from
        // the host, its bytes can come only from the cache, for both copies.
        cache.Prepare(builder.GetWriteList(), FileSpec(out.Path()));
        EXPECT_FALSE(large.GetIsStream());
        std::filesystem::remove(small.GetFullPathName());
        for (int copy = 0; copy < 2; ++copy) EXPECT_TRUE(Write(builder) == uncached);
    }
    // The cache has cleaned up on leaving the block: its own file and the one left behind are
    // gone, the one in use remains.
    EXPECT_EQ(OutputOf("ls " + out.Path()), "imager_temp_stream.v0\n");
}

}  // namespace
