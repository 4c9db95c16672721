/*
 * Writes directory records and path table records to bytes and parses them back, comparing each
 * field. Expected lengths are spelled out as sums, so a wrong pad byte or a lost system-use field
 * shows up as a wrong size. Truncated or inconsistent bytes must yield no record at all.
 */
#include <gmock/gmock.h>

#include "storage/iso9660/directory_record.h"
#include "storage/iso9660/format.h"
#include "storage/iso9660/path_table.h"

namespace {

using namespace iso9660;

// Turns the optional field into plain bytes for comparison, keeping "absent" distinct from
// "present but zero".
std::optional<XaSystemUse::Bytes> BytesOf(const std::optional<XaSystemUse>& xa) {
    return xa ? std::optional(xa->ToBytes()) : std::nullopt;
}

DirectoryRecord Record(std::string identifier, std::optional<XaSystemUse> xa, std::string system_use) {
    DirectoryRecord record{
        .identifier = std::move(identifier), .xa = xa, .system_use = std::move(system_use)};
    record.fields.extent.Set(0x01020304);
    record.fields.data_length.Set(4096);
    record.fields.flags = kDirectoryFlag;
    record.fields.date = RecordingDate::At({2004, 7, 15, 23, 59, 58});
    // Comes after the identifier, the XA field and the system use are set, because the record's
    // length depends on them.
    record.Layout();
    return record;
}

TEST(DirectoryRecords, ReadBackAsTheyWereWrittenWithTheirSystemUse) {
    const XaSystemUse xa{.attributes = 0x1555, .file_number = 2};
    const struct {
        DirectoryRecord record;
        // The sum is 33 fixed bytes, the identifier, a pad byte if the identifier is even, 14 for
        // the XA field and the remaining system use. AVSEQ01.DAT;1 has 13 characters and needs no
        // pad, giving 60.
        std::size_t length;
    } cases[] = {
        {Record("AB;1", std::nullopt, ""), 33 + 4 + 1},  // An even identifier is padded.
        {Record("ABC;1", std::nullopt, ""), 33 + 5},
        {Record("AVSEQ01.DAT;1", xa, ""), 33 + 13 + 14},
        {Record(std::string(1, '\0'), xa, std::string("\x80\0\x01", 3)), 34 + 14 + 3},
        {Record("DVD", std::nullopt, std::string(6, '\0')), 33 + 3 + 6},  // No signature: not the XA field.
    };
    for (const auto& [record, length] : cases) {
        std::vector<std::uint8_t> bytes;
        record.AppendTo(bytes);
        EXPECT_EQ(bytes.size(), length) << record.identifier;
        bytes.push_back(0xEE);  // What follows is not the record's.
        const auto read = DirectoryRecord::Parse(bytes);
        ASSERT_TRUE(read) << record.identifier;
        EXPECT_EQ(read->fields.ToBytes(), record.fields.ToBytes());
        EXPECT_EQ(read->identifier, record.identifier);
        EXPECT_EQ(BytesOf(read->xa), BytesOf(record.xa));
        EXPECT_EQ(read->system_use, record.system_use);
        EXPECT_TRUE(read->IsDirectory());
        // 2000 to 2003 have 4 * 365 + 1 days because 2000 is a leap year. 15 July 2004 comes after
        // 182 days of January to June and 14 of July, which is 196.
        EXPECT_EQ(read->SecondsSince2000(), ((4 * 365 + 1 + 196) * 24 * 60 + 23 * 60 + 59) * 60 + 58);
    }
}

TEST(DirectoryRecords, ARecordThatCannotHoldItsIdentifierOrReachesPastItsBytesIsRefused) {
    std::vector<std::uint8_t> bytes;
    Record("NAME.TXT;1", std::nullopt, "").AppendTo(bytes);
    // The first cut loses the record's last byte, and 20 bytes cannot even hold the fixed part of
    // 33.
    EXPECT_FALSE(DirectoryRecord::Parse(std::span(bytes).first(bytes.size() - 1)));
    EXPECT_FALSE(DirectoryRecord::Parse(std::span(bytes).first(20)));
    // The first byte is the record's own length. NAME.TXT;1 has 10 characters, so 42 leaves room
    // for just 9, although the buffer itself is long enough.
    bytes[0] = 33 + 9;  // One byte short of its identifier.
    EXPECT_FALSE(DirectoryRecord::Parse(bytes));
}

TEST(PathTables, EachOrderReadsBackAndHoldsItsNumbersInItsOwnOrder) {
    const PathTableRecord record{.extent = 0x11223344, .parent_number = 0x0102, .identifier = "MPEGAV"};
    for (const std::endian order : {std::endian::little, std::endian::big}) {
        std::vector<std::uint8_t> bytes;
        record.AppendTo(bytes, order);
        ASSERT_EQ(bytes.size(), 8u + 6u);
        // The extent starts at byte 2, so its first byte shows the order: 0x11 is the high end of
        // 0x11223344 and 0x44 the low end.
        EXPECT_EQ(bytes[2], order == std::endian::big ? 0x11 : 0x44);
        const auto read = PathTableRecord::Parse(bytes, order);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->extent, record.extent);
        EXPECT_EQ(read->parent_number, record.parent_number);
        EXPECT_EQ(read->identifier, record.identifier);
        // Ten bytes hold the 8 fixed ones but only two of the six characters of the name.
        EXPECT_FALSE(PathTableRecord::Parse(std::span(bytes).first(10), order));
    }
    // An odd identifier is padded to an even length.
    EXPECT_EQ((PathTableRecord{.identifier = "VCD"}.EndOffset(10)), 10u + 8 + 4);
}

}  // namespace
