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

struct Pipe {
    explicit Pipe(rt_stream& destination) : mover(ring, destination, kChunk) { mover.Resume(); }

    const test::CapturedDiagnostics quiet;
    thread_ring_rt_stream ring{kRing, kChunk, kChunk};
    thread_buffered_rt_stream writer{ring};
    data_mover_thread mover;
};

TEST(ThreadRing, WritesCopiesZerosAndSkipsArriveInPlace) {
    test::MemoryStream destination(Bytes(16'000'000, 0xEE));
    Bytes expected = destination.contents;
    Pipe pipe(destination);

    std::minstd_rand random;
    for (int step = 0; step < 120; ++step) {
        const std::int64_t pos = pipe.writer.get_write_pos();
        const std::size_t size = random() % (step % 3 ? 300 : 2 * kRing) + 1;
        test::MemoryStream source(step % 4 == 2 ? Bytes(size) : test::RandomBytes(size, step));
        if (step % 4 == 3) {
            ASSERT_EQ(pipe.writer.set_write_pos(pos + size), 0);
            continue;
        }
        const auto written = step % 4 == 0   ? pipe.writer.write(source.contents)
                             : step % 4 == 1 ? pipe.writer.copy_from(source, size + 5)
                                             : pipe.writer.write_zeros(size);
        ASSERT_TRUE(written.moved_all(size));
        std::ranges::copy(source.contents, expected.begin() + pos);
    }

    EXPECT_EQ(pipe.writer.set_write_pos(0), rt_stream::kUnsupported);
    EXPECT_EQ(pipe.writer.flush(), 0);
    EXPECT_TRUE(destination.contents == expected);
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
        EXPECT_EQ(pipe.writer.write(Bytes(4 * kRing)).status, status);
        EXPECT_EQ(pipe.writer.flush(), status);
    }
}

}  // namespace
