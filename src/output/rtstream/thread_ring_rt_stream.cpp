/*
 * Hands bytes from a writing thread to a reading thread through a ring whose positions move
 * outside the lock. The mutex guards the two flags and the sleep on the two condition variables;
 * the failure is an atomic that either side may set. A transfer waits for its side's threshold,
 * runs the base class's operation and records the status, and each move of a position wakes the
 * other side once there is enough for it. Bytes below the reader's threshold stay in the ring
 * until drain or end_input lets them go.
 */
#include "output/rtstream/thread_ring_rt_stream.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "core/errors/qk_x.h"
#include "core/util/scope_exit.h"
#include "core/util/sector.h"
#include "feedback/dided_status.h"

namespace {

using transfer = rt_stream::transfer;

constexpr std::chrono::milliseconds kDrainReportInterval{100};

// With a capacity of 5 the limit is 3: fewer than 3 free bytes mean at least 3 written ones, so
// one side can always go on. In a small ring this limit wins over the sector size.
std::int64_t UsableThreshold(std::size_t wanted, std::size_t capacity) {
    return std::min(std::max<std::size_t>(wanted, kSectorSize), DivideRoundingUp(capacity, 2));
}

}  // namespace

thread_ring_rt_stream::thread_ring_rt_stream(std::size_t capacity, std::size_t space_threshold,
                                             std::size_t data_threshold)
    : ring_rt_stream(capacity),
      space_threshold_(UsableThreshold(space_threshold, capacity)),
      data_threshold_(UsableThreshold(data_threshold, capacity)) {}

std::int32_t thread_ring_rt_stream::get_status() {
    const std::int32_t failure = failure_;
    return failure != 0 ? failure : ring_rt_stream::get_status();
}

void thread_ring_rt_stream::reset() {
    ring_rt_stream::reset();
    if (capacity() > 0) set_status(0);
    failure_ = 0;
    set_flag(input_ended_, false);
}

std::int32_t thread_ring_rt_stream::wait_for_space() {
    std::unique_lock lock(mutex_);
    has_space_.wait(lock, [this] { return get_status() != 0 || write_space() >= space_threshold_; });
    return get_status();
}

std::int32_t thread_ring_rt_stream::advance_write_pos(std::int64_t delta) {
    const std::int32_t status = ring_rt_stream::advance_write_pos(delta);
    if (read_space() >= data_threshold_) wake(has_data_);
    return status;
}

transfer thread_ring_rt_stream::produce(auto operation) {
    if (const std::int32_t status = wait_for_space()) return {.status = status};
    const transfer done = operation();
    // That one source has ended is no failure of the ring.
    if (done.status != kEndOfData) record(done.status);
    // The reader may have failed while the operation ran, and its failure goes before the
    // operation's own status. An end of data still reaches the caller.
    return {done.count, failure_ != 0 ? failure_.load() : done.status};
}

transfer thread_ring_rt_stream::write(const_buffer bytes) {
    return produce([&] { return ring_rt_stream::write(bytes); });
}

transfer thread_ring_rt_stream::write_zeros(std::size_t count) {
    return produce([&] { return ring_rt_stream::write_zeros(count); });
}

transfer thread_ring_rt_stream::copy_from(rt_stream& source, std::size_t count) {
    return produce([&] { return ring_rt_stream::copy_from(source, count); });
}

transfer thread_ring_rt_stream::fill_then_commit(std::size_t count, filler& maker) {
    // The reader frees no more than that before it waits for the writer.
    if (std::cmp_greater(count, space_threshold_)) return rt_stream::fill_then_commit(count, maker);
    if (count == 0) return {};
    if (const std::int32_t status = wait_for_space()) return {.status = status};
    // The count is within the threshold just waited for, and the reader can only add to the free
    // space, so the regions hold all of it.
    maker.fill(get_write_regions(count));
    // The reader sees the bytes from here on.
    record(advance_write_pos(static_cast<std::int64_t>(count)));
    return {count, get_status()};
}

std::int32_t thread_ring_rt_stream::drain(DidedStatus* status) {
    const std::int64_t total = read_space();
    if (status) status->SetTotalSize(total);

    set_flag(draining_, true);
    const ScopeExit stop_draining([this] { set_flag(draining_, false); });
    for (bool done = false; !done;) {
        std::unique_lock lock(mutex_);
        // An emptied ring has its whole capacity free, which meets the space threshold, so
        // advance_read_pos ends this wait too.
        done = has_space_.wait_for(lock, kDrainReportInterval,
                                   [this] { return get_status() != 0 || read_space() == 0; });
        lock.unlock();
        if (status) {
            // fill_last_block may add zeros to the ring: with a total of 1000 and a block of 2048,
            // read_space grows to 2048 and the difference would be -1048.
            status->SetCurrentPosition(std::max<std::int64_t>(total - read_space(), 0));
            // A user who cancels while a slow destination catches up stops it there, and not at its end.
            status->ThrowIfCancelling();
        }
    }
    return get_status();
}

std::int32_t thread_ring_rt_stream::skip(std::int64_t count) {
    if (const std::int32_t status = drain()) return status;

    // The reader must not see one position moved without the other.
    const std::scoped_lock lock(mutex_);
    // From 4096, a skip of 2048 puts both positions at 6144. The next deliver finds its
    // destination still at 4096 and moves it.
    const std::int64_t pos = get_write_pos() + count;
    set_read_pos(pos);
    return set_write_pos(pos);
}

void thread_ring_rt_stream::end_input() { set_flag(input_ended_, true); }

std::int32_t thread_ring_rt_stream::wait_for_data() {
    std::unique_lock lock(mutex_);
    has_data_.wait(lock, [this] {
        // While the writer drains, one byte is enough, as no more will come to reach the
        // threshold. After end_input even an empty ring ends the wait, and consume returns an
        // empty transfer.
        return get_status() != 0 || input_ended_ || read_space() >= (draining_ ? 1 : data_threshold_);
    });
    return get_status();
}

std::int32_t thread_ring_rt_stream::advance_read_pos(std::int64_t delta) {
    const std::int32_t status = ring_rt_stream::advance_read_pos(delta);
    if (write_space() >= space_threshold_) wake(has_space_);
    return status;
}

transfer thread_ring_rt_stream::consume(auto operation) {
    if (const std::int32_t status = wait_for_data()) return {.status = status};
    if (read_space() == 0) return {};
    const transfer done = operation();
    record(done.status);
    return {done.count, get_status()};
}

transfer thread_ring_rt_stream::read(buffer bytes) {
    return consume([&] { return ring_rt_stream::read(bytes); });
}

transfer thread_ring_rt_stream::copy_to(rt_stream& destination, std::size_t count) {
    return consume([&]() -> transfer {
        try {
            return deliver(destination, count);
        } catch (const QK_X& error) {
            // A thrown value of 0 would pass for success, so it is replaced.
            return {.status = error.GetValue() != 0 ? error.GetValue() : StorageErr::kDiskReadError};
        } catch (...) {
            return {.status = StorageErr::kDiskReadError};
        }
    });
}

transfer thread_ring_rt_stream::deliver(rt_stream& destination, std::size_t count) {
    fill_last_block(destination.get_aux_size());
    if (destination.get_write_pos() != get_read_pos()) {
        if (const std::int32_t status = destination.set_write_pos(get_read_pos())) return {.status = status};
    }

    // A destination that takes nothing and says nothing would keep the writer waiting for ever.
    const transfer done = ring_rt_stream::copy_to(destination, count);
    return done == transfer{} ? transfer{.status = StorageErr::kDiskWriteError} : done;
}

void thread_ring_rt_stream::fill_last_block(std::int64_t block_size) {
    std::unique_lock lock(mutex_);
    const bool writer_has_paused = draining_ || input_ended_;
    // The mutex is not recursive, and record takes it again through wake when the zeros fail.
    lock.unlock();
    // The reader may write here only because the writer has paused. With 2048 bytes left and a
    // block of 32768 it adds 30720 zeros, which move the write position on as well.
    if (writer_has_paused && read_space() < block_size) {
        record(ring_rt_stream::write_zeros(block_size - read_space()).status);
    }
}

void thread_ring_rt_stream::record(std::int32_t status) {
    // The exchange succeeds only while failure_ is 0, so a later failure neither replaces the
    // first nor wakes anyone.
    if (std::int32_t none = 0; status == 0 || !failure_.compare_exchange_strong(none, status)) return;
    wake(has_space_);
    wake(has_data_);
}

void thread_ring_rt_stream::set_flag(bool& flag, bool value) {
    const std::scoped_lock lock(mutex_);
    flag = value;
    has_data_.notify_all();
}

/// The positions change outside the lock. Taking it keeps the news from falling between a waiter's look at
/// them and its sleep.
void thread_ring_rt_stream::wake(std::condition_variable& waiters) {
    const std::scoped_lock lock(mutex_);
    waiters.notify_all();
}
