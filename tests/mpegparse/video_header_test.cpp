/*
 * Tests how MPEG video headers are parsed and how pictures get their times. Picture makes the
 * headers of one coded picture and Built feeds a run of them to a GOPBuilder, whose ComputePTSs
 * turns types, references and flags into times counted in fields. The CMPEGFileParser tests put
 * such bytes into a stream and walk it in order, with the sequence header first because a later
 * picture's field count depends on it.
 */
#include <gtest/gtest.h>

#include "core/media/start_code.h"
#include "mpegparse/fixtures.h"
#include "mpegparse/gop_builder.h"
#include "mpegparse/mpeg_file_parser.h"
#include "support/errors.h"

using namespace test;

namespace {

enum Type : std::uint8_t { I = 1, P, B };
enum Structure : std::uint8_t { kTop = 1, kBottom, kFrame };
enum Flags : std::uint8_t { kPlain = 0, kRepeat = 0x02, kTopFirst = 0x80 };

// Patches a fixed picture header and its coding extension. The 10-bit reference spans two bytes:
// its high eight bits fill byte 4 and its low two the top of byte 5, above the type. A P picture
// with reference 3 gives 0 and then 0x07 | 0xC0 | 0x10 = 0xD7.
Bytes Picture(Type type, int reference, Structure structure = kFrame, int flags = kPlain) {
    Bytes bytes = FromHex("00000100 0007FFF8 000001B5 8FFFF0 00 80");
    bytes[4] = reference >> 2;
    bytes[5] |= reference << 6 | type << 3;
    bytes[14] |= structure;
    bytes[15] = flags;
    return bytes;
}

GOPBuilder Built(const Bytes& headers, bool progressive = false) {
    GOPBuilder builder(1, progressive);
    FeedInPieces(builder, headers, 3);
    return builder;
}

// In the first case the pictures are shown as I, B, B, P with two fields apiece, so they start at
// 0, 2, 4 and 6 and end at 8. The second case numbers the same types in decode order and must
// reach the same times after three repairs. Field pictures that share a reference take one field
// each, as at 2 and 3 in the third case.
TEST(GOPBuilder, TimesPicturesByTheirTypesAndRepairsOnlyWrongReferences) {
    const struct {
        Bytes headers;
        bool progressive;
        std::vector<std::uint64_t> times;  // In decode order, and then the end.
        int repairs;
    } cases[] = {
        {Join({Picture(I, 0), Picture(P, 3), Picture(B, 1), Picture(B, 2)}), false, {0, 6, 2, 4, 8}, 0},
        {Join({Picture(I, 0), Picture(P, 1), Picture(B, 2), Picture(B, 3)}), false, {0, 6, 2, 4, 8}, 3},
        {Join({Picture(I, 0), Picture(P, 2), Picture(B, 1, kTop), Picture(B, 1, kBottom)}),
         false,
         {0, 4, 2, 3, 6},
         0},
        {Join({Picture(I, 0, kTop), Picture(P, 0, kBottom), Picture(P, 1), Picture(P, 2)}),
         false,
         {0, 1, 2, 4, 6},
         0},
        {Join({Picture(I, 0, kFrame, kRepeat), Picture(P, 1)}), false, {0, 3, 5}, 0},
        {Join({Picture(I, 0, kFrame, kRepeat | kTopFirst), Picture(P, 1, kFrame, kRepeat)}),
         true,
         {0, 6, 10},
         0},
    };
    for (const auto& [headers, progressive, expected, repairs] : cases) {
        const CapturedDiagnostics diagnostics;
        GOPBuilder builder = Built(headers, progressive);
        // Only the second picture in decode order is given its time; the others must be worked out
        // from it, backwards as well as forwards.
        const std::uint64_t end = builder.ComputePTSs(expected[1], 1);
        std::vector<std::uint64_t> times;
        for (const PictureRecord& picture : builder.Pictures()) times.push_back(picture.pts);
        times.push_back(end);
        EXPECT_EQ(times, expected);
        EXPECT_EQ(std::ranges::count(diagnostics.Text(), '\n'), repairs);
    }
}

TEST(GOPBuilder, RefusesIncompleteGOPs) {
    const CapturedDiagnostics quiet;
    for (const Bytes& headers : {Bytes(), Picture(I, 0, kTop), Join({Picture(I, 0, kTop), Picture(P, 1)})}) {
        EXPECT_THROW(Built(headers).ComputePTSs(0, GOPBuilder::kFirstShown), GOPBuilder::IncompleteGOPErr);
    }
    EXPECT_THROW(Built(Picture(I, 0)).ComputePTSs(0, 1), GOPBuilder::IncompleteGOPErr);
    EXPECT_THROW(Built(Picture(I, 0)).GetInPresentionOrder(1), std::out_of_range);
}

TEST(CMPEGFileParser, WalksRealStreams) {
    const CapturedDiagnostics quiet;
    for (const bool mpeg2 : {true, false}) {
        const auto stream = StreamOf(VideoOf(mpeg2 ? DVDMultiplex() : VCDMultiplex()));
        CMPEGFileParser parser(*stream);
        ASSERT_EQ(parser.SeekStartCode(start_code::kSequenceHeader), 0);
        const SequenceHeaderInfo sequence = parser.ParseSequenceHeader().value();
        EXPECT_EQ(sequence.is_mpeg2, mpeg2);
        EXPECT_EQ(sequence.vertical_size, mpeg2 ? 576 : 288);
        EXPECT_EQ(sequence.frame_rate, 25);
        // The parsed rate counts units of 400 bits a second, so 9,000,000 is held as 22,500 and
        // 1,150,000 as 2,875.
        EXPECT_EQ(sequence.bit_rate * 400, mpeg2 ? 9'000'000 : 1'150'000);
        // The parser stands at a GOP header here. ParsePicture must leave the position alone when
        // it finds no picture, or the next call would fail.
        EXPECT_FALSE(parser.ParsePicture());
        EXPECT_TRUE(parser.ParseGOPHeader().value().closed_gop);

        int fields = 0;
        while (parser.SeekStartCode(start_code::kPicture) == 0)
            fields += parser.ParsePicture().value().header.field_count;
        EXPECT_EQ(fields, 50);
    }
}

TEST(CMPEGFileParser, FindsStartCodesAcrossItsBufferAndWithinABudget) {
    // The six offsets put the four-byte code one byte short of the buffer's end, flush with it,
    // across it in three ways, and just after it.
    for (std::size_t offset = BufferedStream::kBufferSize - 5; offset <= BufferedStream::kBufferSize;
         ++offset) {
        const auto stream = StreamOf(Join({Bytes(offset), FromHex("000001B7")}));
        CMPEGFileParser parser(*stream);
        EXPECT_FALSE(parser.FindStartCodeWithin(100));
        EXPECT_EQ(parser.NextStartCode(), start_code::kSequenceEnd);
        EXPECT_EQ(parser.GetPosition(), offset);
        EXPECT_EQ(parser.SeekStartCode(start_code::kGroup), mpeg_status::kNoStartCode);
    }
}

TEST(CMPEGFileParser, ReadsPanScanAndCountsFastFramesAsOneField) {
    const CapturedDiagnostics quiet;
    const Bytes progressive_60 = FromHex("000001B3 5002D037 FFFFE018 000001B5 148A00010000");
    // User data stands between the picture's coding extension and the pan-scan extension, so the
    // parser has to step over it. The digits 0010 after the extension's 7 are the horizontal
    // offset, 16.
    const Bytes pan_scan = FromHex("000001B2 55 000001B5 7001080084 00000101 FFFFFFFFFFFF");
    const auto stream =
        StreamOf(Join({progressive_60, Picture(I, 0), pan_scan, Picture(P, 1, kFrame, kRepeat)}));
    CMPEGFileParser parser(*stream);
    ASSERT_TRUE(parser.ParseSequenceHeader());
    const PictureInfo picture = parser.ParsePicture().value();
    EXPECT_EQ(picture.header.field_count, 1);
    EXPECT_EQ(picture.pan_scan.offset_count, 1);
    EXPECT_EQ(picture.pan_scan.offsets[0].horizontal, 16);
    ASSERT_EQ(parser.SeekStartCode(start_code::kPicture), 0);
    EXPECT_THROW(parser.ParsePicture(), std::runtime_error);
}

// A 25 Hz MPEG-2 sequence header whose two quantiser matrices hold zero bytes: 8, then 128 and 1 in turn.
Bytes SequenceHeaderWithMatrices(bool progressive) {
    std::vector<bool> bits;
    const auto append = [&](unsigned value, int count) {
        while (count-- > 0) bits.push_back((value >> count & 1) != 0);
    };
    append(0x1A >> 1, 7);  // The end of the header, up to load_intra_quantiser_matrix.
    for (const bool intra : {true, false}) {
        for (int i = 0; i < 64; ++i) append(i == 0 && intra ? 8 : i % 2 ? 128 : 1, 8);
        if (intra) append(1, 1);  // load_non_intra_quantiser_matrix
    }
    Bytes bytes = FromHex("000001B3 16012013 FFFFE0");
    // There are 7 + 512 + 1 + 512 = 1032 bits, or 129 whole bytes, so the inner loop never reads
    // past the end. Changing the number of bits above would break that.
    for (std::size_t at = 0; at < bits.size(); at += 8) {
        std::uint8_t byte = 0;
        for (std::size_t bit = at; bit < at + 8; ++bit) byte = byte << 1 | bits[bit];
        bytes.push_back(byte);
    }
    return Join({bytes, FromHex(progressive ? "000001B5 148A00010000" : "000001B5 148200010000")});
}

// In an interlaced sequence the repeat flag adds a third field, and only to a progressive frame.
// In a progressive sequence whole frames are repeated instead: 4 fields with the flag alone, 6
// with top-first set as well.
TEST(CMPEGFileParser, CountsTheFieldsThatAPictureShows) {
    const struct {
        bool progressive_sequence;
        Structure structure;
        int flags;
        bool progressive_frame;
        int fields;
    } cases[] = {
        {false, kFrame, kPlain, true, 2},
        {false, kFrame, kRepeat, true, 3},
        {false, kFrame, kRepeat, false, 2},
        {false, kTop, kPlain, false, 1},
        {true, kFrame, kPlain, true, 2},
        {true, kFrame, kRepeat, true, 4},
        {true, kFrame, kRepeat | kTopFirst, true, 6},
    };
    for (const auto& [progressive_sequence, structure, flags, progressive_frame, fields] : cases) {
        const CapturedDiagnostics quiet;
        Bytes picture = Picture(I, 0, structure, flags);
        if (!progressive_frame) picture.back() = 0;
        const auto stream = StreamOf(Join({SequenceHeaderWithMatrices(progressive_sequence), picture}));
        CMPEGFileParser parser(*stream);
        const SequenceHeaderInfo sequence = parser.ParseSequenceHeader().value();
        EXPECT_TRUE(sequence.is_mpeg2);
        EXPECT_EQ(sequence.extension.progressive_sequence, progressive_sequence);
        ASSERT_EQ(parser.NextStartCode(), start_code::kPicture);
        EXPECT_EQ(parser.ParsePicture().value().header.field_count, fields)
            << progressive_sequence << " " << int{structure} << " " << flags << " " << progressive_frame;
    }
}

TEST(CMPEGFileParser, FailsWithTheStatusOfAFailedRead) {
    constexpr std::int32_t kBroken = 5;
    struct : ring_rt_stream {
        using ring_rt_stream::ring_rt_stream;
        // Moves nothing and returns an error although the stream holds 16 bytes, so the failure
        // cannot be taken for the end of the data.
        transfer read_at(std::int64_t, buffer) override { return {0, kBroken}; }
    } stream(16);
    ASSERT_TRUE(stream.write_zeros(16).ok());
    const CapturedDiagnostics quiet;
    CMPEGFileParser parser(stream);
    EXPECT_QK_X(parser.NextStartCode(), kBroken);
    EXPECT_EQ(parser.GetStatus(), kBroken);
}

}  // namespace
