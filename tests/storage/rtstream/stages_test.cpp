/*
 * Checks single stream stages one at a time, most of them over a MemoryStream whose contents,
 * write sizes and capacity the tests can see or set. The cases look at limits: wrapping, full
 * destinations, ends of input and refused writes. The rule behind them is that counts and
 * positions tell exactly what was moved, so a caller can go on after a short transfer. The sector
 * stages are also joined into one pipeline, where framing and unframing must undo each other.
 */
#include <sstream>

#include <gmock/gmock.h>

#include "storage/rtstream/buffered_rt_stream.h"
#include "storage/rtstream/ios_rt_stream.h"
#include "storage/rtstream/multi_rt_stream.h"
#include "storage/rtstream/sector_rt_stream.h"
#include "storage/rtstream/tee_rt_stream.h"
#include "support/memory_stream.h"

namespace {

using test::Bytes;
using test::FromHex;
using test::MemoryStream;
using test::ReadBytes;
using testing::ElementsAre;
using transfer = rt_stream::transfer;

TEST(RingStream, KeepsEveryPositionAndCountWithinItsMemory) {
    Bytes memory(8);
    ring_rt_stream ring(memory);
    ring.advance_read_pos(-2);
    // In 8 bytes of memory, position -2 is byte 6. The request for 100 is cut to 8 and split where
    // the memory ends, into 2 and 6.
    const rt_stream::regions wrapped = ring.get_read_regions_at(-2, 100);
    EXPECT_EQ(wrapped.first.data(), &memory[6]);
    EXPECT_EQ(wrapped.first.size(), 2u);
    EXPECT_EQ(wrapped.second.size(), 6u);
    EXPECT_EQ(ring.write_at(3, Bytes(100)).count, 8u);
    EXPECT_EQ(ring.read_at(5, memory).count, 0u);

    // With a length of 0 there is nothing to wrap a position by, so even moving the position
    // answers with a status.
    ring_rt_stream without_memory(rt_stream::buffer{});
    EXPECT_EQ(without_memory.set_read_pos(1), StorageErr::kOutOfMemory);
    EXPECT_EQ(without_memory.write(memory).status, StorageErr::kOutOfMemory);
}

TEST(BufferedStream, PassesOnHalfBuffersAndKeepsWhatIsRefused) {
    const Bytes bytes = test::RandomBytes(70'000);
    MemoryStream file;
    buffered_rt_stream stream(&file, 0, 131'072);
    ASSERT_TRUE(stream.write(bytes).ok());
    ASSERT_TRUE(stream.write_zeros(1).ok());
    // Half of the buffer is 65,536 bytes, and that much went out as one write. The other 4,465 of
    // the 70,001 bytes are still waiting.
    EXPECT_THAT(file.writes, ElementsAre(65'536));

    // Leaves room for only 464 of the waiting bytes, so the flush fails part of the way. The
    // second flush must go on from there, neither repeating nor dropping a byte.
    file.capacity = 66'000;
    EXPECT_EQ(stream.flush(), StorageErr::kDiskWriteError);
    file.capacity = rt_stream::kUnbounded;
    EXPECT_EQ(stream.flush(), 0);
    ASSERT_EQ(file.contents.size(), 70'001u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), file.contents.begin()));
}

TEST(BufferedStream, CountsLentMemoryAsWrittenAndFlushesWhenDestroyed) {
    MemoryStream file;
    {
        // Two loans of 3 bytes exceed the 4-byte buffer, so earlier bytes must move on to make
        // room. No call commits the loans, and the end of this scope does the last flush.
        buffered_rt_stream stream(&file, 0, 4);
        for (const std::uint8_t value : {1, 2}) {
            const rt_stream::regions lent = stream.get_write_regions(3);
            std::ranges::fill(lent.first, value);
            std::ranges::fill(lent.second, value);
        }
    }
    EXPECT_EQ(file.contents, FromHex("010101 020202"));
}

TEST(FileStream, ACopyLosesNothingToAFullDestination) {
    MemoryStream source(test::RandomBytes(100));
    MemoryStream destination;
    destination.capacity = 30;
    EXPECT_EQ(source.copy_to(destination, 100), transfer{30});
    // The source stands right after the last byte that was accepted, so a later copy can resume at
    // 30.
    EXPECT_EQ(source.get_read_pos(), 30);
    EXPECT_EQ(destination.write_zeros(10), transfer{0});
}

TEST(FileStream, VectorsRunOnFromPartToPart) {
    MemoryStream file(FromHex("00 01 02 03 04"));
    offset_rt_stream shifted(&file, 1);
    Bytes first(2);
    Bytes second(5);
    const rt_stream::buffer parts[] = {first, {}, second};
    // The offset turns position 1 into file byte 2. Three bytes are left from there: two fill the
    // first part, the empty part is passed over, and 04 opens the last.
    EXPECT_EQ(shifted.read_vector_at(1, parts), transfer{3});
    EXPECT_EQ(first, FromHex("02 03"));
    EXPECT_EQ(second[0], 4);
}

TEST(IosStream, TellsTheEndOfInputFromAFailure) {
    std::istringstream text("abcde");
    ios_rt_stream input(text);
    Bytes bytes(4);
    EXPECT_EQ(input.read_at(3, bytes), transfer{2});
    // The read before ran into the end of the text, which must neither block further reading nor
    // have moved the read position from 0.
    EXPECT_EQ(ReadBytes(input, 2), FromHex("61 62"));
    EXPECT_EQ(input.read_space(), 3);
    EXPECT_FALSE(input.write(bytes).ok());

    std::istream broken(nullptr);
    EXPECT_EQ(ios_rt_stream(broken).read(bytes), (transfer{0, -1}));

    std::ostringstream written;
    ios_rt_stream output(written);
    EXPECT_EQ(output.write(FromHex("78 79")), transfer{2});
    written.setstate(std::ios::badbit);
    EXPECT_FALSE(output.write(bytes).ok());
    EXPECT_EQ(output.get_write_pos(), 2);
    EXPECT_EQ(written.str(), "xy");
}

TEST(TeeStream, CountsWhatBothTookAndStopsAtTheFirstFailure) {
    MemoryStream first;
    MemoryStream second;
    second.capacity = 10;
    EXPECT_EQ(tee_rt_stream(&first, &second).write(Bytes(16)), transfer{10});

    filter_rt_stream failing;
    EXPECT_FALSE(tee_rt_stream(&failing, &first).write(Bytes(1)).ok());
    // Still 16 from the write above: once the first target refused, the second was not given the
    // byte.
    EXPECT_EQ(first.contents.size(), 16u);
}

TEST(MultiStream, TakesARangeOfAnotherAndReportsItsEndOnce) {
    MemoryStream file(FromHex("00 01 02 03 04 05 06 07 08"));
    multi_rt_stream whole;
    // Joined out of file order, the pieces read 06 07 08, 00 01 02, 03 04 05. Range 4 to 8
    // therefore starts at 01, with 2 bytes left in its piece.
    for (const int start : {6, 0, 3}) whole.append(&file, start, start + 3);
    EXPECT_EQ(whole.append(&file, 2, 1), -1);

    multi_rt_stream range;
    ASSERT_EQ(range.append_range(whole, 4, 8), 0);
    EXPECT_EQ(range.piece_remainder(), 2);
    EXPECT_EQ(ReadBytes(range, 10), FromHex("01 02 03 04"));
    EXPECT_EQ(range.get_status(), rt_stream::kEndOfData);
    // Asking for the status clears it, so the end is reported a single time.
    EXPECT_EQ(range.get_status(), 0);
    EXPECT_EQ(range.seek(4), rt_stream::kEndOfData);
    EXPECT_EQ(range.write(Bytes(1)).status, rt_stream::kUnsupported);
}

TEST(SectorStreams, FrameAndUnframeInPiecesOfAnySize) {
    const Bytes data = FromHex("01020304 05060708");
    const Bytes framed = FromHex("AABB 01020304 CC AABB 05060708 CC");
    for (std::size_t piece = 1; piece <= framed.size(); ++piece) {
        SCOPED_TRACE(piece);
        sector_stripper_rt_stream framer(std::make_shared<MemoryStream>(data), FromHex("AABB"), 4,
                                         FromHex("CC"));
        MemoryStream stripped;
        sector_strip_rt_stream stripper(&stripped, 2, 4, 1);
        MemoryStream copy;
        tee_rt_stream both(&copy, &stripper);
        while (framer.read_space() > 0) {
            ASSERT_TRUE(
                both.write(ReadBytes(framer, std::min<std::size_t>(piece, framer.read_space()))).ok());
            // The stripper's position counts framed bytes, including the header and footer bytes
            // it drops.
            ASSERT_EQ(stripper.get_write_pos(), framer.get_read_pos());
        }
        EXPECT_EQ(copy.contents, framed);
        EXPECT_EQ(stripped.contents, data);

        Bytes one(1);
        ASSERT_EQ(framer.read_at(piece - 1, one), transfer{1});
        EXPECT_EQ(one[0], framed[piece - 1]);
    }
}

TEST(SectorStreams, PaddingWrapsEachSectorAndCheckingRefusesAWrongHeader) {
    MemoryStream file;
    sector_pad_rt_stream padded(&file, 2, 3, 1);
    ASSERT_EQ(padded.write(FromHex("010203 040506 07")), transfer{7});
    // The last sector holds one byte and gets no footer, as that is written only after 3 data
    // bytes.
    EXPECT_EQ(file.contents, FromHex("0000 010203 00 0000 040506 00 0000 07"));
    EXPECT_EQ(padded.get_write_pos(), 7);

    // Byte 6 is the first header byte of the second sector. The check stops the read after 3
    // bytes, and the next read carries on with that sector's data.
    file.contents[6] = 0xFF;
    sector_pad_check_rt_stream checked(&file, 2, 3, 1, Bytes(1));
    Bytes bytes(7);
    EXPECT_EQ(checked.read(bytes), (transfer{3, -1}));
    EXPECT_EQ(ReadBytes(checked, 7), FromHex("040506 07"));
}

}  // namespace
