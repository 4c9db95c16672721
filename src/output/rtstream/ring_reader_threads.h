#pragma once

#include <atomic>
#include <vector>

#include "core/os/dided_thread.h"
#include "storage/rtstream/rt_stream.h"

class thread_ring_rt_stream;

/// Empties a threaded ring, from `Resume` until the ring fails or its input has ended and is all taken.
/// Destroying it ends the input and leaves the rest in the ring.
class ring_reader_thread : public DidedThread {
public:
    std::int64_t get_bytes_moved() const { return bytes_moved_; }

    /// Lets the thread end once the ring is empty.
    void stop();
    void Wake() override { stop(); }

protected:
    explicit ring_reader_thread(thread_ring_rt_stream& source) : source_(source) {}

    virtual rt_stream::transfer take_chunk(thread_ring_rt_stream& source) = 0;

private:
    void Run() override;

    thread_ring_rt_stream& source_;
    std::atomic<std::int64_t> bytes_moved_ = 0;
};

/// Copies the ring's bytes to an output stream.
class data_mover_thread final : public ring_reader_thread {
public:
    data_mover_thread(thread_ring_rt_stream& source, rt_stream& destination, std::size_t chunk_size)
        : ring_reader_thread(source), destination_(destination), chunk_size_(chunk_size) {}
    ~data_mover_thread() override { StopAndJoin(); }

    void set_chunk_size(std::size_t bytes) { chunk_size_ = bytes; }

private:
    rt_stream::transfer take_chunk(thread_ring_rt_stream& source) override;

    rt_stream& destination_;
    std::atomic<std::size_t> chunk_size_;
};

/// Throws the ring's bytes away at the pace of a device: it pauses after each `chunk_size` of them.
class data_to_nulldev_thread final : public ring_reader_thread {
public:
    data_to_nulldev_thread(thread_ring_rt_stream& source, std::uint32_t pause_ms, std::size_t chunk_size)
        : ring_reader_thread(source), pause_ms_(pause_ms), scratch_(chunk_size) {}
    ~data_to_nulldev_thread() override { StopAndJoin(); }

private:
    rt_stream::transfer take_chunk(thread_ring_rt_stream& source) override;

    const std::uint32_t pause_ms_;
    std::vector<std::uint8_t> scratch_;
    std::size_t taken_since_pause_ = 0;
};
