/*
 * Sends bytes through a ring buffer that links a writer to a destination stream on another thread.
 * In Pipe a buffered writer feeds the ring and a mover thread empties it into the destination.
 * Data and gaps have to land at their own positions, and a failing destination has to reach the
 * writer as a status. One test uses the ring without a mover, to see when filled bytes become
 * readable.
 */
#include <random>

#include <gtest/gtest.h>

#include "core/errors/general_messages.h"
#include "output/rtstream/ring_reader_threads.h"
#include "output/rtstream/thread_buffered_rt_stream.h"
#include "output/rtstream/thread_ring_rt_stream.h"
#include "support/errors.h"
#include "support/memory_stream.h"

namespace {

using test::Bytes;

constexpr std::size_t kRing = 64 * 1024;
constexpr std::size_t kChunk = 8 * 1024;

/// Copies its bytes into the room it is lent, noting the room's pieces; a failing one throws half way.
struct CopyingFiller final : rt_stream::filler {
    explicit CopyingFiller(Bytes made) : bytes(std::move(made)) {}

    // Needs bytes to be exactly as long as both pieces together. The sizes are noted before any
    // copying, so pieces still at {0, 0} afterwards shows that no room was lent.
    void fill(const rt_stream::regions& room) override {
        pieces = {room.first.size(), room.second.size()};
        std::copy_n(bytes.begin(), room.first.size(), room.first.begin());
        if (fails) QK_X::Throw(msg::kUserCancel);
        std::copy(bytes.begin() + std::ssize(room.first), bytes.end(), room.second.begin());
    }

    Bytes bytes;
    bool fails = false;
    std::pair<std::size_t, std::size_t> pieces;
};

struct Pipe {
    explicit Pipe(rt_stream& destination) : mover(ring, destination, kChunk) { mover.Resume(); }

    const test::CapturedDiagnostics quiet;
    thread_ring_rt_stream ring{kRing, kChunk, kChunk};
    thread_buffered_rt_stream writer{ring};
    // Last member, so it is destroyed first, while the ring it reads from still exists.
    data_mover_thread mover;
};

TEST(ThreadRing, WritesCopiesZerosAndSkipsArriveInPlace) {
    test::MemoryStream destination(Bytes(16'000'000, 0xEE));
    Bytes expected = destination.contents;
    Pipe pipe(destination);

    std::minstd_rand random;
    for (int step = 0; step < 120; ++step) {
        const std::int64_t pos = pipe.writer.get_write_pos();
        // Every third step may ask for up to 131072 bytes, twice the ring, so the writer has to
        // wait for the mover; the others stay within 300. At most 40 * 131072 + 80 * 300 =
        // 5,266,880 bytes pass, well inside the destination's 16,000,000.
        const std::size_t size = random() % (step % 3 ? 300 : 2 * kRing) + 1;
        test::MemoryStream source(step % 4 == 2 ? Bytes(size) : test::RandomBytes(size, step));
        // A skip leaves the 0xEE filling in expected, so stray bytes written into the gap would
        // show.
        if (step % 4 == 3) {
            ASSERT_EQ(pipe.writer.set_write_pos(pos + size), 0);
            continue;
        }
        CopyingFiller filler(source.contents);
        // copy_from is asked for 5 bytes more than the source holds and must still count just
        // size.
        const auto written = step % 8 == 4   ? pipe.writer.fill_then_commit(size, filler)
                             : step % 4 == 0 ? pipe.writer.write(source.contents)
                             : step % 4 == 1 ? pipe.writer.copy_from(source, size + 5)
                                             : pipe.writer.write_zeros(size);
        ASSERT_TRUE(written.moved_all(size));
        std::ranges::copy(source.contents, expected.begin() + pos);
    }

    EXPECT_EQ(pipe.writer.set_write_pos(0), rt_stream::kUnsupported);
    EXPECT_EQ(pipe.writer.flush(), 0);
    EXPECT_TRUE(destination.contents == expected);
}

// Made in the ring's own memory, the bytes are readable once all are made, and not at all when making fails.
TEST(ThreadRing, FilledBytesCountOnlyOnceTheyAreAllMade) {
    const test::CapturedDiagnostics quiet;
    thread_ring_rt_stream ring(kRing, kChunk, kChunk);
    const auto fill = [&](std::size_t count, std::uint32_t seed, bool fails = false) {
        CopyingFiller filler(test::RandomBytes(count, seed));
        filler.fails = fails;
        EXPECT_EQ(ring.fill_then_commit(count, filler), (rt_stream::transfer{count}));
        return filler;
    };
    // What the reader finds, without waiting for a whole chunk.
    const auto take = [&] {
        Bytes bytes(kRing);
        bytes.resize(ring.ring_rt_stream::read(bytes).count);
        return bytes;
    };

    const CopyingFiller shorter = fill(100, 1);
    EXPECT_EQ(take(), shorter.bytes);

    // Past the end of the ring's memory the room goes on at its start.
    ASSERT_TRUE(ring.write(Bytes(kRing - 3000 - 100)).ok());
    ASSERT_EQ(take().size(), kRing - 3000 - 100);
    // So far 100 + 62436 bytes have passed, which leaves 3000 before the end at 65536; 6000 bytes
    // therefore split into 3000 and 3000.
    const CopyingFiller wrapped = fill(6000, 2);
    EXPECT_EQ(wrapped.pieces, (std::pair<std::size_t, std::size_t>(3000, 3000)));
    EXPECT_EQ(take(), wrapped.bytes);

    const std::int64_t end = ring.get_write_pos();
    // The first piece is already copied into the ring's memory when the filler throws, yet neither
    // the write position nor the readable count may move.
    EXPECT_THROW(fill(5000, 3, /*fails=*/true), QK_X);
    EXPECT_EQ(ring.get_write_pos(), end);
    EXPECT_EQ(ring.read_space(), 0);
    const CopyingFiller after = fill(10, 4);
    EXPECT_EQ(take(), after.bytes);

    // A ring that has failed lends nothing.
    ring.set_status(StorageErr::kAccessDenied);
    CopyingFiller unused(Bytes(10, 5));
    EXPECT_EQ(ring.fill_then_commit(10, unused).status, StorageErr::kAccessDenied);
    EXPECT_EQ(unused.pieces, (std::pair<std::size_t, std::size_t>()));
    EXPECT_EQ(ring.get_write_pos(), end + 10);
}

TEST(ThreadRing, TheLastBlockOfABlockDeviceIsFilledWithZeros) {
    struct Tape : test::MemoryStream {
        std::int64_t get_aux_size() override { return kChunk; }
    } tape;
    Pipe pipe(tape);

    ASSERT_TRUE(pipe.writer.write(Bytes(700, 1)).ok());
    pipe.mover.stop();
    EXPECT_EQ(pipe.ring.drain(), 0);

    Bytes expected(700, 1);
    // The 700 bytes and 7492 zeros make one block of 8192, which has to arrive in a single write.
    expected.resize(kChunk);
    EXPECT_EQ(tape.contents, expected);
    EXPECT_EQ(tape.writes, std::vector{kChunk});
}

TEST(ThreadRing, AFailingDestinationReleasesTheWriterWithItsStatus) {
    struct Destination : test::MemoryStream {
        transfer write_at(std::int64_t, const_buffer) override { return fail(); }
        transfer (*fail)() = nullptr;
    };
    using transfer = rt_stream::transfer;
    // A destination that reports neither bytes nor an error counts as a write error. A QK_X passes
    // on its own code, while bad_alloc becomes kDiskReadError.
    const std::pair<transfer (*)(), std::int32_t> cases[] = {
        {[] { return transfer{.status = StorageErr::kAccessDenied}; }, StorageErr::kAccessDenied},
        {[] { return transfer{}; }, StorageErr::kDiskWriteError},
        {[]() -> transfer { QK_X::Throw(msg::kUserCancel); }, msg::kUserCancel.code},
        {[]() -> transfer { throw std::bad_alloc(); }, StorageErr::kDiskReadError},
    };
    for (const auto& [fail, status] : cases) {
        Destination destination;
        destination.fail = fail;
        Pipe pipe(destination);
        // Four times the ring's size cannot fit, so the writer would wait forever if the failure
        // did not release it. The status lasts: flush answers it again.
        EXPECT_EQ(pipe.writer.write(Bytes(4 * kRing)).status, status);
        EXPECT_EQ(pipe.writer.flush(), status);
    }
}

}  // namespace
