/*
 * Drains a ring on a thread, chunk by chunk, until a stop is requested or a chunk fails or comes
 * back empty; the subclass decides where the bytes go.
 */
#include "output/rtstream/ring_reader_threads.h"

#include "output/rtstream/thread_ring_rt_stream.h"

void ring_reader_thread::stop() { source_.end_input(); }

void ring_reader_thread::Run() {
    while (!StopRequested()) {
        const rt_stream::transfer taken = take_chunk(source_);
        bytes_moved_ += taken.count;
        if (!taken.ok() || taken.count == 0) return;
    }
}

rt_stream::transfer data_mover_thread::take_chunk(thread_ring_rt_stream& source) {
    return source.copy_to(destination_, chunk_size_);
}

rt_stream::transfer data_to_nulldev_thread::take_chunk(thread_ring_rt_stream& source) {
    const rt_stream::transfer taken = source.read(scratch_);
    taken_since_pause_ += taken.count;
    // Short reads add up to a full chunk before the pause, so small reads do not slow the pace.
    if (taken_since_pause_ >= scratch_.size()) {
        taken_since_pause_ = 0;
        WaitForStop(pause_ms_);
    }
    return taken;
}
