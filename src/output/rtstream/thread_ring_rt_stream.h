#pragma once

#include <condition_variable>
#include <mutex>

#include "storage/rtstream/ring_rt_stream.h"

class DidedStatus;

/// A ring between a writing thread and a reading thread. Each side sleeps until it can move a large block.
/// The first failure of either side stays, wakes the other and ends all waiting.
class thread_ring_rt_stream : public ring_rt_stream {
public:
    /// A writer waits for `space_threshold` free bytes, a reader for `data_threshold` written ones. Both are
    /// held between a sector and half the ring, so that the two can never wait for each other.
    thread_ring_rt_stream(std::size_t capacity, std::size_t space_threshold, std::size_t data_threshold);

    std::int32_t get_status() override;
    /// Drops the contents and forgets a failure. There must be no reader at work.
    void reset() override;

    // The writer's side. A transfer takes at most the space that there is after waiting.

    virtual std::int32_t wait_for_space();
    std::int32_t advance_write_pos(std::int64_t delta) override;
    transfer write(const_buffer bytes) override;
    transfer write_zeros(std::size_t count) override;
    transfer copy_from(rt_stream& source, std::size_t count) override;
    /// Waits for space, and lends the maker the ring's own memory for the bytes, which the reader sees only
    /// once they are all made. More than one wait frees goes through a buffer, as a write.
    transfer fill_then_commit(std::size_t count, filler& maker) override;

    /// Waits until the reader has taken every byte, and shows how far it is in `status`, which may be null;
    /// a cancel of `status` is thrown, and the rest stays in the ring.
    std::int32_t drain(DidedStatus* status = nullptr);
    /// Drains, and moves both positions on. `copy_to` leaves that many bytes of its destination untouched.
    std::int32_t skip(std::int64_t count);
    /// Nothing more will be written: the reader gets the rest without waiting, and then empty transfers.
    void end_input();

    // The reader's side.

    virtual std::int32_t wait_for_data();
    std::int32_t advance_read_pos(std::int64_t delta) override;
    transfer read(buffer bytes) override;
    /// Writes each byte at the position that it has in the ring, and fills a destination's last block with
    /// zeros. What the destination throws becomes the status.
    transfer copy_to(rt_stream& destination, std::size_t count) override;

private:
    transfer produce(auto operation);
    transfer consume(auto operation);
    transfer deliver(rt_stream& destination, std::size_t count);
    void fill_last_block(std::int64_t block_size);
    void record(std::int32_t status);
    void set_flag(bool& flag, bool value);
    void wake(std::condition_variable& waiters);

    const std::int64_t space_threshold_;
    const std::int64_t data_threshold_;

    std::mutex mutex_;
    std::condition_variable has_space_;
    std::condition_variable has_data_;
    bool draining_ = false;
    bool input_ended_ = false;
    std::atomic<std::int32_t> failure_ = 0;
};
