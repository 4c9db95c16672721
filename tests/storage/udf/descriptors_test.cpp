/*
 * Checks UDF descriptors as bytes: their sizes, text and time fields, tags, and the limits applied
 * when reading damaged input. Most tests write a descriptor, sometimes change a byte, and read it
 * back into a fresh object. A tag carries a checksum of itself and a CRC of the body, so changes
 * meant for later checks need the tag sealed again. The last test sends descriptors through a
 * writer that fills in the sector numbers.
 */
#include <gtest/gtest.h>

#include "core/util/sector.h"
#include "storage/udf/descriptor_writer.h"
#include "storage/udf/file_descriptors.h"
#include "storage/udf/mac_attributes.h"
#include "support/memory_stream.h"
#include "support/time_zone.h"

namespace udf {
namespace {

using test::FromHex;

/// Makes the tag fit bytes that a test has changed.
Bytes Resealed(Bytes bytes) {
    // The CRC covers what follows the tag, so the body must be changed before this call. Without
    // resealing, the changed byte alone would give kBadCRC, and the length checks would not be
    // what a test exercises.
    auto tag = FromBytes<DescriptorTag>(bytes);
    tag.Seal(ByteView(bytes).subspan(DescriptorTag::kSize));
    std::ranges::copy(ToBytes(tag), bytes.begin());
    return bytes;
}

TEST(UdfDescriptors, ComputeTheCrcOfTheStandardsExample) {
    EXPECT_EQ(ComputeCRC(FromHex("70 6A 77")), 0x3299);
}

TEST(UdfDescriptors, HaveTheSizesOfTheStandard) {
    EXPECT_EQ(PrimaryVolumeDesc().Size(), 512u);
    EXPECT_EQ(AnchorVolumeDesc().Size(), 512u);
    EXPECT_EQ(ImplementUseVolumeDesc().Size(), 512u);
    EXPECT_EQ(OSTAVolumeDesc().Size(), 512u);
    EXPECT_EQ(PartitionDesc().Size(), 512u);
    EXPECT_EQ(FileSetDesc().Size(), 512u);
    EXPECT_EQ(LogicalVolumeDesc(1).Size(), 446u);
    EXPECT_EQ(LogicalVolumeIntegrityDesc(1).Size(), 134u);
    EXPECT_EQ(FileEntry(1, ADType::Short).Size(), 184u);
    EXPECT_EQ(IndirectEntry().Size(), 52u);
    EXPECT_EQ(FileIdentifierDesc().Size(), 40u);
    // The 38 fixed bytes, one byte for the character width and 11 characters make 50, which is
    // rounded up to a multiple of 4.
    EXPECT_EQ(FileIdentifierDesc(EntityIdName("ELEVEN.CHAR")).Size(), 52u);

    EXPECT_EQ(FreeSpaceAttribute(40).Write().size(), 52u);
    EXPECT_EQ(CGMSAttribute().Write().size(), 56u);
    EXPECT_EQ(MacVolumeInfoAttribute().Write().size(), 108u);
    EXPECT_EQ(MacDirectoryInfoAttribute().Write().size(), 88u);
    EXPECT_EQ(MacFileInfoAttribute().Write().size(), 96u);
    EXPECT_EQ(MacUniqueIDTableAttribute(3).Write().size(), 80u);
}

TEST(UdfDescriptors, RecordNamesInTheNarrowestFormAndCutThemAtACharacter) {
    // The characters fit in 8 bits each, hence the leading 08. The last byte counts the used bytes
    // with that leading one: 1 + 5 = 6.
    EXPECT_EQ(ToBytes(Dstring<8>{EntityIdName("Größe")}), FromHex("08 47 72 F6 DF 65 00 06"));
    EXPECT_EQ(ToBytes(Dstring<8>{EntityIdName(u"日本語です")}), FromHex("10 65E5 672C 8A9E 07"));
    // The third character needs two 16-bit units and only one would fit. It is left out whole,
    // since half a pair is not a character.
    EXPECT_EQ(ToBytes(Dstring<8>{EntityIdName(u"日本😀")}), FromHex("10 65E5 672C 0000 05"));
    EXPECT_EQ(ToBytes(Dstring<8>{}), Bytes(8));
    EXPECT_EQ(FromBytes<Dstring<8>>(FromHex("10 65E5 672C 0000 05")).name.Text(), u"日本");
}

TEST(UdfDescriptors, TimeStampsKeepTheirMomentInAnyZoneAndSeason) {
    constexpr platform::UnixTime kJulyNoon = 1'089'892'800;
    TimeStamp stamp;
    {
        const test::ScopedTimeZone zone("America/New_York");
        stamp.SetFromTime(kJulyNoon);
    }
    // Noon UTC is 08:00 in New York's summer time. The offset of -240 minutes is F10 in 12 bits,
    // and the 1 above it marks local time; low byte first, that gives 10 1F.
    EXPECT_EQ(ToBytes(stamp), FromHex("101F D407 07 0F 08 00 00 000000"));

    const test::ScopedTimeZone zone("Europe/Berlin");
    EXPECT_EQ(FromBytes<TimeStamp>(ToBytes(stamp)).ToTime(), kJulyNoon);
    stamp.SetTimeZone(DateText::kZoneNotSpecified);
    // Without an offset, 08:00 is taken as Berlin summer time, which is 06:00 UTC and so 6 hours
    // early.
    EXPECT_EQ(FromBytes<TimeStamp>(ToBytes(stamp)).ToTime(), kJulyNoon - 6 * 3600);
}

TEST(UdfDescriptors, ReadBackTheirTables) {
    FileEntry written;
    written.extended_attributes = CGMSAttribute().Write();
    written.allocation_descriptors.Set<long_ad>({{{5}, {7, 1}}, {{6}, {8, 0}}});
    FileEntry entry;
    ASSERT_EQ(entry.Read(written.Write(9)), kValid);
    EXPECT_EQ(entry.Write(9), written.Write(9));
    EXPECT_EQ(entry.allocation_descriptors.Get<long_ad>().at(1).location.block, 8u);
    EXPECT_TRUE(entry.allocation_descriptors.Get<short_ad>().empty());

    LogicalVolumeIntegrityDesc with_extents(2, 3);
    with_extents.implementation_identifier.layout_version = LogicalVolumeIntegrityDesc::kLayoutWithExtents;
    LogicalVolumeIntegrityDesc integrity;
    ASSERT_EQ(integrity.Read(with_extents.Write(0)), kValid);
    // The object was built without counts, so the 2 and 3 come from the bytes it read.
    EXPECT_EQ(integrity.size_table.size(), 2u);
    EXPECT_EQ(integrity.extents.Count(), 3u);
}

TEST(UdfDescriptors, TellWhatIsWrongWithASectorAndRefuseToWriteUntilReset) {
    // Must exist before the first descriptor is made: with time held still, a descriptor written
    // after Reset can equal the earlier one byte for byte.
    const platform::ManualClock clock;
    const Bytes good = PrimaryVolumeDesc().Write(32);
    const auto with = [](Bytes bytes, std::size_t at, std::uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    PrimaryVolumeDesc primary;
    // Byte 12 lies in the tag, whose own checksum fails first. Byte 100 lies in the body, so there
    // only the CRC notices.
    EXPECT_EQ(primary.Read(with(good, 12, 33)), kBadChecksum);
    EXPECT_EQ(primary.Read(PartitionDesc().Write(32)), kWrongTag);
    EXPECT_EQ(primary.Read(with(good, 100, 1)), kBadCRC);
    EXPECT_EQ(primary.Read(ByteView(good).first(500)), kBadCRC);

    // Lengths that reach too far: of a d-string, the partition maps, the attributes and a name.
    EXPECT_EQ(primary.Read(Resealed(with(good, 55, 32))), kBadCRC);
    EXPECT_EQ(LogicalVolumeDesc().Read(Resealed(with(LogicalVolumeDesc().Write(0), 271, 0x7F))), kBadCRC);
    EXPECT_EQ(FileEntry().Read(Resealed(with(FileEntry().Write(0), 171, 0xFF))), kBadCRC);
    EXPECT_EQ(FileIdentifierDesc().Read(Resealed(with(FileIdentifierDesc().Write(0), 19, 9))), kBadCRC);

    // The failed read leaves the object unfit for writing, so damaged fields cannot be written out
    // again.
    EXPECT_TRUE(primary.Write(32).empty());
    primary.Reset();
    EXPECT_EQ(primary.Write(32), good);
}

TEST(UdfDescriptors, AFileEntryRefusesWhatDoesNotFitItsBlock) {
    FileEntry entry(1);
    EXPECT_EQ(entry.SetExtendedAttributesLength(kSectorSize, 6), kBadAttributeLength);
    // The fixed part takes 176 of 2048 bytes, leaving 1872. A length of 1868 is refused with 4
    // bytes to spare, while 1872 fills the block exactly.
    EXPECT_EQ(entry.SetExtendedAttributesLength(kSectorSize, 1868), kDoesNotFitBlock);
    EXPECT_EQ(entry.SetAllocationDescriptors(kSectorSize, 200, ADType::Long), kDoesNotFitBlock);
    // The refused calls above changed nothing.
    EXPECT_EQ(entry.Size(), 176u);
    EXPECT_EQ(entry.SetExtendedAttributesLength(kSectorSize, 1872), kValid);
    EXPECT_EQ(entry.Available(kSectorSize), 0);
}

TEST(UdfDescriptors, AttributesAreParsedWithinTheirBuffer) {
    Bytes bytes = CGMSAttribute().Write();
    AttributeReader reader;
    EXPECT_EQ(reader.ParseAttribute(bytes), AttributeType::ImplementationUse);
    EXPECT_EQ(reader.status, kValid);
    EXPECT_EQ(reader.implementation_identifier.identifier.Text(), "*UDF DVD CGMS Info");
    // The header checksum, a 16-bit sum of the 48 bytes before it.
    EXPECT_EQ(LoadLittleEndian<std::uint16_t>(&bytes[48]), 0x0549);

    reader.ParseAttribute(ByteView(bytes).first(52));
    EXPECT_EQ(reader.status, kBadAttributeLength);
    EXPECT_EQ(reader.ParseAttribute(Bytes(16)), AttributeType::Unknown);
    EXPECT_EQ(reader.status, kBadAttributeLength);
}

TEST(UdfDescriptorWriter, TagsEachDescriptorWithItsSectorAndStopsAtAFailure) {
    test::MemoryStream stream;
    stream.capacity = 5 * 512;
    UDFDescriptorWriter writer(stream, 32);
    TerminatingDesc descriptor;
    EXPECT_EQ(writer.WriteDescriptor(descriptor, kSectorSize + 1), StorageErr::kBadSectorSize);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(writer.WriteDescriptor(descriptor, 512), 0);
    // Four descriptors of 512 bytes fill sector 32, so the fifth is tagged 33. The oversized
    // request before them used no room, or the fifth would not have fitted.
    EXPECT_EQ(descriptor.tag.location, 33u);

    EXPECT_EQ(writer.WriteZeros(1), StorageErr::kDiskWriteError);
    // The failed write did not move the offset: 5 * 512 - 2048 = 512.
    EXPECT_EQ(writer.OffsetInSector(), 512u);
}

}  // namespace
}  // namespace udf
