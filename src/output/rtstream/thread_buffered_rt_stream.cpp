/*
 * Presents a threaded ring as a buffered stream by handing status, space, filling and flushing to
 * the ring, which it holds by reference and which must therefore outlive it.
 */
#include "output/rtstream/thread_buffered_rt_stream.h"

#include <cinttypes>

#include "core/errors/trace.h"
#include "output/rtstream/thread_ring_rt_stream.h"

thread_buffered_rt_stream::thread_buffered_rt_stream(thread_ring_rt_stream& ring)
    : buffered_rt_stream(nullptr, 0, ring.capacity(), &ring), ring_(ring) {}

std::int32_t thread_buffered_rt_stream::get_status() { return ring_.get_status(); }

void thread_buffered_rt_stream::reset() { ring_.reset(); }

std::int32_t thread_buffered_rt_stream::advance_write_pos(std::int64_t delta) {
    // Only a forward move reaches the ring: 0 succeeds without touching it, and a negative delta
    // answers kUnsupported.
    if (delta <= 0) return delta == 0 ? 0 : kUnsupported;
    DebugPrintf("thread_buffered_rt_stream::Advance read pos: %" PRId64 "\n", delta);
    return ring_.skip(delta);
}

std::int64_t thread_buffered_rt_stream::write_space() { return ring_.write_space(); }

std::int32_t thread_buffered_rt_stream::flush() { return ring_.drain(); }

rt_stream::transfer thread_buffered_rt_stream::fill_then_commit(std::size_t count, filler& maker) {
    return ring_.fill_then_commit(count, maker);
}
