#pragma once

#include "storage/rtstream/buffered_rt_stream.h"

class thread_ring_rt_stream;

/// The producer's view of a threaded ring: a write of any length returns when all of it is in the ring, or
/// with the failure of the thread that empties it. The position only moves forwards.
class thread_buffered_rt_stream : public buffered_rt_stream {
public:
    explicit thread_buffered_rt_stream(thread_ring_rt_stream& ring);

    std::int32_t get_status() override;
    /// Drops what has not been passed on. The ring must have no reader at work.
    void reset() override;

    std::int32_t set_write_pos(std::int64_t pos) override { return advance_write_pos(pos - get_write_pos()); }
    /// Leaves a gap in the output.
    std::int32_t advance_write_pos(std::int64_t delta) override;
    std::int64_t write_space() override;
    std::int32_t flush() override;
    /// The bytes are made in the ring's memory.
    transfer fill_then_commit(std::size_t count, filler& maker) override;

    // Lent memory would count as written, and be taken by the other thread before it is filled.
    region get_write_buffer(std::size_t count) override { return rt_stream::get_write_buffer(count); }
    regions get_write_regions(std::size_t count) override { return rt_stream::get_write_regions(count); }

private:
    thread_ring_rt_stream& ring_;
};
