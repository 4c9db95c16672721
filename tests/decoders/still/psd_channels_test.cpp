/*
 * Decodes short hex strings through ReadChannelData and ReadBigEndianRecord and compares the
 * result with a table. Both functions read from a stream over the bytes and either give the
 * complete result or refuse. An empty expected value stands for a refusal in both tables, so no
 * row can expect an empty success.
 */
#include "decoders/still/psd_channels.h"

#include <gtest/gtest.h>

#include "decoders/still/big_endian_record.h"
#include "storage/rtstream/span_rt_stream.h"
#include "support/files.h"

namespace {

using test::Bytes;

struct ChannelCase {
    const char* name;
    const char* bytes;  ///< The compression code, then the data.
    std::int32_t width;
    std::int32_t rows;
    const char* plane;  ///< Empty when the channel is refused.
    // With 2, a row holds width * 2 bytes and the plane keeps the first, high byte of each sample:
    // 0102 0304 0506 gives 01 03 05.
    std::uint32_t sample_bytes = 1;
};

// The leading code picks the reading: 0 raw, 1 PackBits, 2 ZIP, 3 ZIP with prediction, where each
// sample is stored as its difference from the one before.
TEST(PsdChannels, ReadsRawPackBitsAndZipRowsThatFillTheirWidthExactly) {
    // PackBits data starts with a two-byte length for each row. In "runs and literals" these are 5
    // and 4. In the first row FE repeats 07 three times (257 - 254) and 01 copies the next two
    // bytes, which makes 07 07 07 01 02, exactly the width of 5. A header of 80 does nothing. A
    // run of FC would make five bytes, too many for a row of 3, and the channel is refused.
    const std::vector<ChannelCase> cases = {
        {"raw", "0000 010203 040506", 3, 2, "010203040506"},
        {"raw, short", "0000 010203 0405", 3, 2, ""},
        {"runs and literals", "0001 0005 0004 FE07 010102 FD09 0004", 5, 2,
         "0707070102"
         "0909090904"},
        {"a no-op header", "0001 0003 80FE07", 3, 1, "070707"},
        {"a run past the row", "0001 0002 FC07", 3, 1, ""},
        {"a literal past the row", "0001 0005 03010203 04", 3, 1, ""},
        {"a row that comes short", "0001 0002 FF07", 3, 1, ""},
        {"a literal past its bytes", "0001 0002 0501", 3, 1, ""},
        {"a row longer than twice its width", "0001 0007 FE07 FE07 FE07 00", 3, 1, ""},
        {"rows that claim more than the data can make", "0001 0001 0001", 30000, 30000, ""},
        {"ZIP", "0002 789C6364620600000D0007", 3, 1, "010203"},
        {"ZIP, stored", "0002 7801010300FCFF010203000D0007", 3, 1, "010203"},
        {"ZIP, two rows", "0002 789C6364626661650300003E0016", 3, 2, "010203040506"},
        {"ZIP with prediction", "0003 789C636464040000090004", 3, 1, "010203"},
        {"ZIP, cut short", "0002 789C636462", 3, 1, ""},
        {"ZIP, a wrong check", "0002 789C6364620600000D0006", 3, 1, ""},
        {"ZIP, more than the plane", "0002 789C6364626661650300003E0016", 3, 1, ""},
        {"ZIP, less than the plane", "0002 789C6364620600000D0007", 3, 2, ""},
        {"ZIP, not zlib", "0002 0102030405060708", 3, 1, ""},
        {"an unknown code", "0004 010203", 3, 1, ""},
        {"16 bits, raw", "0000 0102 0304 0506", 3, 1, "010305", 2},
        {"16 bits, PackBits", "0001 0002 FD07", 2, 1, "0707", 2},
        {"16 bits, ZIP with prediction", "0003 789C6364040100001B0007", 3, 1, "010203", 2},
        {"no code", "00", 3, 1, ""},
    };
    for (const ChannelCase& row : cases) {
        const Bytes bytes = test::FromHex(row.bytes);
        span_rt_stream file(bytes);
        std::vector<std::uint8_t> plane;
        // The length given is that of all the bytes, code included, so here the channel ends where
        // the stream does.
        const bool read = ReadChannelData(file, static_cast<std::uint32_t>(bytes.size()), row.width, row.rows,
                                          row.sample_bytes, plane);
        const std::string expected = row.plane;
        EXPECT_EQ(read, !expected.empty()) << row.name;
        if (read) {
            EXPECT_EQ(plane, test::FromHex(row.plane)) << row.name;
        }
    }
}

TEST(PsdChannels, ReadsNoFurtherThanTheChannelsLength) {
    const Bytes bytes = test::FromHex("0000 010203 040506");
    span_rt_stream file(bytes);
    std::vector<std::uint8_t> plane;
    // The code takes two of the seven bytes and leaves five for a plane of six. The sixth is there
    // in the stream, but lies outside the channel.
    EXPECT_FALSE(ReadChannelData(file, 7, 3, 2, 1, plane));
}

TEST(BigEndianRecord, ReadsTheNumbersOfALayoutThatCoversTheRecordExactly) {
    const Bytes bytes = test::FromHex("38425053 0001 AABBCCDDEEFF 0003");
    struct Case {
        std::size_t size;
        const char* layout;
        std::vector<std::uint32_t> values;  ///< Empty when the record is refused.
    };
    // A layout lists field sizes in bytes, with a count in brackets for repeats: 4 + 2 + 1 * 6 + 2
    // makes the 14 of the first row. Empty brackets add no values, so 4 + 2 covers a record of 6.
    // The last layout does add up to its 20, but the stream holds only 14.
    const std::vector<Case> cases = {
        {14, "4,2,1[6],2", {0x38425053, 1, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 3}},
        {14, "4 2 1[6] 2", {0x38425053, 1, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 3}},
        {6, "4,2,1[]", {0x38425053, 1}},
        {14, "4,2,1[6]", {}},        // covers too little
        {4, "4,2", {}},              // reaches past the record
        {14, "4,2,1[x],2", {}},      // not a count
        {14, "4,3,1[6],2", {}},      // not a size
        {14, "4;2,1[6],2", {}},      // not a separator
        {20, "4,2,1[6],2,4,2", {}},  // more than there is to read
    };
    for (const Case& row : cases) {
        // A new stream for each row, so that every read begins at the first byte.
        span_rt_stream file(bytes);
        const auto values = ReadBigEndianRecord(file, row.size, row.layout);
        EXPECT_EQ(values.has_value(), !row.values.empty()) << row.layout;
        if (values) {
            EXPECT_EQ(*values, row.values) << row.layout;
        }
    }
}

}  // namespace
