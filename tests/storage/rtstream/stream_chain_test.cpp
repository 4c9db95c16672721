/*
 * Runs long random sequences of reads, writes and seeks on stacked streams and compares each step
 * with a plain vector. Model keeps that vector and its own read and write positions, moves the
 * stream under test in the same way, and fails at the first difference. Its generator has a fixed
 * seed, so a failing sequence can be repeated. The ring test uses Model only for random bytes and
 * numbers and does its own accounting. Model's steps use fatal assertions, which leave only the
 * current function, so callers wrap them in ASSERT_NO_FATAL_FAILURE.
 */
#include <random>

#include <gtest/gtest.h>

#include "storage/rtstream/buffered_rt_stream.h"
#include "storage/rtstream/multi_rt_stream.h"
#include "storage/rtstream/sector_rt_stream.h"
#include "support/memory_stream.h"

namespace {

using test::Bytes;
using test::MemoryStream;

constexpr std::size_t kLength = 1000;
constexpr int kSteps = 3000;

/// Does random things to a stream and to a plain vector of what it should hold.
class Model {
public:
    explicit Model(Bytes initial) : contents(std::move(initial)) {}

    void ReadSomething(rt_stream& stream) {
        Seek(
            read_pos_, [&](std::int64_t pos) { stream.set_read_pos(pos); },
            [&](std::int64_t delta) { stream.advance_read_pos(delta); });
        ASSERT_EQ(stream.get_read_pos(), read_pos_);
        ASSERT_EQ(stream.read_space(), std::ssize(contents) - read_pos_);

        const std::size_t count = Below(150);
        const auto first = contents.begin() + read_pos_;
        // A request may reach past the end: at 950, a count of 149 must deliver just 50 bytes.
        const Bytes expected(first, first + std::min(count, contents.size() - read_pos_));
        MemoryStream copy;
        if (Below(2) == 0) {
            copy.contents = test::ReadBytes(stream, count);
        } else {
            ASSERT_EQ(stream.copy_to(copy, count).count, expected.size());
        }
        ASSERT_EQ(copy.contents, expected) << "at " << read_pos_;
        read_pos_ += expected.size();
    }

    void WriteSomething(rt_stream& stream) {
        Seek(
            write_pos_, [&](std::int64_t pos) { stream.set_write_pos(pos); },
            [&](std::int64_t delta) { stream.advance_write_pos(delta); });
        ASSERT_EQ(stream.get_write_pos(), write_pos_);

        // Cuts the write at kLength, so the vector never has to grow and a short transfer is
        // always an error here.
        Bytes bytes = test::RandomBytes(std::min(Below(150), kLength - write_pos_), random_());
        MemoryStream source(bytes);
        rt_stream::transfer done;
        switch (Below(4)) {
            case 0: done = stream.write(bytes); break;
            case 1: done = stream.copy_from(source, bytes.size()); break;
            case 2:
                // The vector is updated from these bytes below, so they must match the zeros the
                // stream writes.
                std::ranges::fill(bytes, 0);
                done = stream.write_zeros(bytes.size());
                break;
            default:
                // Writes at a place unrelated to the current position. With at most 149 bytes, the
                // limit passed to Below is at least 851, never 0.
                write_pos_ = Below(kLength - bytes.size());
                done = stream.write_at(write_pos_, bytes);
                // Puts the stream where the model will stand after the common addition below.
                stream.set_write_pos(write_pos_ + bytes.size());
        }
        ASSERT_EQ(done, rt_stream::transfer{bytes.size()});
        std::ranges::copy(bytes, contents.begin() + write_pos_);
        write_pos_ += bytes.size();
    }

    std::size_t Below(std::size_t limit) { return random_() % limit; }

    Bytes contents;

private:
    void Seek(std::int64_t& pos, auto set, auto advance) {
        const std::size_t choice = Below(4);
        // About half of the steps go on where the last one ended, which exercises sequential use
        // of buffers as well as jumps.
        if (choice > 1) return;
        const std::int64_t target = Below(kLength);
        // Both ways lead to the same target; from 600 to 100 the relative move is -500.
        choice == 0 ? set(target) : advance(target - pos);
        pos = target;
    }

    std::mt19937 random_{7};
    std::int64_t read_pos_ = 0;
    std::int64_t write_pos_ = 0;
};

TEST(StreamChain, BufferedReadsSeeEveryWriteAndSeek) {
    for (const auto& [read_size, write_size] :
         {std::pair{64, 64}, {100, 37}, {1, 1}, {0, 50}, {50, 0}, {4096, 4096}}) {
        SCOPED_TRACE(testing::Message() << read_size << " and " << write_size);
        Model model(test::RandomBytes(kLength));
        MemoryStream file(model.contents);
        buffered_rt_stream stream(&file, read_size, write_size);
        for (int step = 0; step < kSteps; ++step) {
            ASSERT_NO_FATAL_FAILURE(model.Below(2) == 0 ? model.ReadSomething(stream)
                                                        : model.WriteSomething(stream));
        }
        // Nothing is flushed explicitly between steps, so reads had to see bytes still waiting in
        // the write buffer.
        ASSERT_EQ(stream.flush(), 0);
        EXPECT_EQ(file.contents, model.contents);
    }
}

TEST(StreamChain, WhatIsWrittenThroughPiecesAndSectorsReadsBack) {
    Model model{Bytes(kLength)};
    MemoryStream plain(Bytes(2000));
    MemoryStream framed(Bytes(2000));
    sector_pad_rt_stream padded(&framed, 6, 32, 4);
    multi_rt_stream writer(multi_rt_stream::direction::write);
    multi_rt_stream reader;
    // Both directions get the same pieces, of 300, 0, 599, 1 and 100 bytes, which add up to
    // kLength. The ranges within plain must not overlap, or one write would show up at two
    // positions. The padded piece starts and ends inside a 32-byte sector.
    for (multi_rt_stream* pieces : {&writer, &reader}) {
        pieces->append(&plain, 700, 1000);
        pieces->append(&plain, 5, 5);
        pieces->append(&padded, 13, 612);
        pieces->append(&plain, 1500, 1501);
        pieces->append(&plain, 0, 100);
    }

    buffered_rt_stream output(&writer, 0, 48);
    for (int step = 0; step < kSteps; ++step) ASSERT_NO_FATAL_FAILURE(model.WriteSomething(output));
    // The reader goes to the pieces directly and would miss whatever the output still held.
    ASSERT_EQ(output.flush(), 0);

    buffered_rt_stream input(&reader, 80, 0);
    for (int step = 0; step < kSteps; ++step) ASSERT_NO_FATAL_FAILURE(model.ReadSomething(input));
}

TEST(StreamChain, ARingIsAQueueThatStopsShortWhenFullOrEmpty) {
    constexpr std::size_t kCapacity = 23;
    Model model(test::RandomBytes(20 * kLength));
    MemoryStream source(model.contents);
    MemoryStream sink;
    ring_rt_stream ring(kCapacity);
    while (sink.contents.size() < source.contents.size()) {
        // What was read from the source but has not reached the sink is in the ring. With 10 bytes
        // held, 13 fit, so an offer of 20 must take 13 and leave 7 in the source.
        const std::size_t room = kCapacity - (source.get_read_pos() - sink.get_write_pos());
        const std::size_t offered = std::min<std::size_t>(model.Below(30), source.read_space());
        ASSERT_EQ(ring.copy_from(source, offered), rt_stream::transfer{std::min(offered, room)});
        const std::size_t wanted = model.Below(30);
        ASSERT_TRUE(
            (wanted % 2 ? ring.copy_to(sink, wanted) : sink.write(test::ReadBytes(ring, wanted))).ok());
    }
    EXPECT_EQ(sink.contents, source.contents);
    // Offers of 0 from the used-up source passed in the loop; asking for a byte that is not there
    // reports the end.
    EXPECT_EQ(ring.copy_from(source, 1).status, rt_stream::kEndOfData);
}

}  // namespace
