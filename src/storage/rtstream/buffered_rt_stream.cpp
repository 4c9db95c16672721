#include "storage/rtstream/buffered_rt_stream.h"

#include <algorithm>
#include <utility>

namespace {

using transfer = rt_stream::transfer;

/// The last position up to `pos` at which a transfer between `ring` and the inner stream should end.
std::int64_t TransferBoundary(const ring_rt_stream& ring, std::int64_t pos) {
    const std::int64_t unit = std::max<std::size_t>(ring.capacity() / 2, 1);
    return pos - pos % unit;
}

/// Empties `ring` and places it at `pos`.
void Restart(ring_rt_stream& ring, std::int64_t pos) {
    ring.set_read_pos(pos);
    ring.set_write_pos(pos);
}

std::int32_t Unless(std::int32_t harmless, std::int32_t status) { return status == harmless ? 0 : status; }

}  // namespace

ring_rt_stream* buffered_rt_stream::side::ring() {
    if (shared) return shared;
    if (!own && size > 0) {
        own = std::make_unique<ring_rt_stream>(size);
        size = own->capacity();
    }
    return size > 0 ? own.get() : nullptr;
}

buffered_rt_stream::buffered_rt_stream(rt_stream* inner, std::size_t read_size, std::size_t write_size,
                                       ring_rt_stream* shared)
    : inner_(inner), reading_{read_size, shared}, writing_{write_size, shared} {}

buffered_rt_stream::buffered_rt_stream(ref_ptr<rt_stream> inner, std::size_t read_size,
                                       std::size_t write_size)
    : buffered_rt_stream(inner.get(), read_size, write_size) {
    inner_owner_ = std::move(inner);
}

buffered_rt_stream::~buffered_rt_stream() {
    try {
        buffered_rt_stream::flush();
    } catch (const std::exception&) {
        // The stages that throw have traced their failure, and a destructor has nobody else to tell.
    }
}

rt_stream& buffered_rt_stream::front_of(side& direction) {
    ring_rt_stream* ring = direction.ring();
    return ring ? *ring : inner();
}

rt_stream::access_kind buffered_rt_stream::get_access_kind() {
    return front_of(reading_.ring() ? reading_ : writing_).get_access_kind();
}

void buffered_rt_stream::reset() {
    status_ = flush();
    inner().reset();
    for (side* direction : {&reading_, &writing_}) {
        if (ring_rt_stream* ring = direction->ring()) ring->reset();
    }
}

std::int64_t buffered_rt_stream::get_read_pos() {
    return reading_.ring() ? read_pos_ : inner().get_read_pos();
}

std::int32_t buffered_rt_stream::set_read_pos(std::int64_t pos) {
    if (!reading_.ring()) return inner().set_read_pos(pos);
    read_pos_ = pos;
    return prepare_to_read(1);
}

std::int32_t buffered_rt_stream::advance_read_pos(std::int64_t delta) {
    return reading_.ring() ? set_read_pos(read_pos_ + delta) : inner().advance_read_pos(delta);
}

std::int64_t buffered_rt_stream::read_space() {
    if (!inner_ || flush_before_reading() != 0) return 0;
    if (!reading_.ring()) return inner_->read_space();
    return prepare_to_read(1) == 0 ? inner_->read_space() + reading_.ring()->read_space() : 0;
}

/// Calls `step(ring, done)` with a stocked read buffer until `count` bytes are done or nothing moves.
transfer buffered_rt_stream::read_in_steps(std::size_t count, auto step) {
    ring_rt_stream& ring = *reading_.ring();
    transfer total;
    while (total.ok() && total.count < count) {
        if (const std::int32_t status = prepare_to_read(1)) return {total.count, status};
        const transfer part = step(ring, total.count);
        total += part;
        read_pos_ = ring.get_read_pos();
        if (part.count == 0) break;
    }
    return total;
}

transfer buffered_rt_stream::read(buffer bytes) {
    if (const std::int32_t status = flush_before_reading()) return {.status = status};
    if (!reading_.ring()) return inner().read(bytes);
    return read_in_steps(bytes.size(),
                         [&](rt_stream& ring, std::size_t done) { return ring.read(bytes.subspan(done)); });
}

transfer buffered_rt_stream::read_at(std::int64_t pos, buffer bytes) {
    if (const std::int32_t status = flush_before_reading()) return {.status = status};
    ring_rt_stream* ring = reading_.ring();
    const bool buffered =
        ring && pos >= ring->get_read_pos() && pos + std::ssize(bytes) <= ring->get_write_pos();
    if (buffered) return ring->read_at(pos, bytes);

    // Some streams move their read position here, and the read buffer follows on from where it was.
    const std::int64_t inner_pos = inner().get_read_pos();
    const transfer done = inner().read_at(pos, bytes);
    if (ring && inner().get_read_pos() != inner_pos) inner().set_read_pos(inner_pos);
    return done;
}

transfer buffered_rt_stream::copy_to(rt_stream& destination, std::size_t count) {
    if (const std::int32_t status = flush_before_reading()) return {.status = status};
    if (!reading_.ring()) return inner().copy_to(destination, count);
    return read_in_steps(
        count, [&](rt_stream& ring, std::size_t done) { return ring.copy_to(destination, count - done); });
}

std::int32_t buffered_rt_stream::release_buffer() {
    reading_.own.reset();
    return 0;
}

std::int32_t buffered_rt_stream::refill() { return prepare_to_read(kUnbounded); }

/// Brings the read buffer to the read position, and refills it when it holds fewer than `count` bytes.
std::int32_t buffered_rt_stream::prepare_to_read(std::size_t count) {
    ring_rt_stream* ring = reading_.ring();
    if (!inner_ || !ring) return 0;
    if (const std::int32_t status = flush_before_reading()) return status;

    if (read_pos_ < ring->get_read_pos() || read_pos_ > ring->get_write_pos()) Restart(*ring, read_pos_);
    ring->set_read_pos(read_pos_);
    if (std::cmp_greater_equal(ring->read_space(), count)) return 0;

    const std::int64_t start = ring->get_write_pos();
    if (inner_->get_read_pos() != start) {
        // A stream without positions can still be read straight on.
        const std::int32_t status = inner_->set_read_pos(start);
        if (status != 0 && (status != kUnsupported || start != fetched_to_))
            return Unless(kEndOfData, status);
    }
    const std::int64_t end = std::min(TransferBoundary(*ring, start + ring->write_space()), limit_);
    if (end <= start) return 0;

    const std::int32_t status = Unless(kEndOfData, ring->copy_from(*inner_, end - start).status);
    fetched_to_ = ring->get_write_pos();
    if (status == 0 && fetched_to_ < end) limit_ = fetched_to_;
    return status;
}

std::int32_t buffered_rt_stream::flush_before_reading() { return writing_.own ? flush() : 0; }

/// Keeps reading from missing a write of `count` bytes at `pos`.
void buffered_rt_stream::forget_read_ahead(std::int64_t pos, std::size_t count) {
    limit_ = kUnbounded;
    ring_rt_stream* ring = reading_.own.get();
    if (ring && pos < ring->get_write_pos() &&
        pos + static_cast<std::int64_t>(count) > ring->get_read_pos()) {
        Restart(*ring, read_pos_);
    }
}

std::int64_t buffered_rt_stream::get_write_pos() { return front_of(writing_).get_write_pos(); }

std::int32_t buffered_rt_stream::set_write_pos(std::int64_t pos) {
    ring_rt_stream* ring = writing_.ring();
    if (!inner_) return 0;
    if (!ring) return inner_->set_write_pos(pos);
    if (pos == ring->get_write_pos()) return synchronise();

    if (const std::int32_t status = flush()) return status;
    if (const std::int32_t status = inner_->set_write_pos(pos)) return status;
    Restart(*ring, pos);
    return 0;
}

std::int32_t buffered_rt_stream::advance_write_pos(std::int64_t delta) {
    return writing_.ring() || !inner_ ? set_write_pos(get_write_pos() + delta)
                                      : inner_->advance_write_pos(delta);
}

std::int64_t buffered_rt_stream::write_space() {
    ring_rt_stream* ring = writing_.ring();
    return inner_ && ring ? inner_->write_space() - ring->read_space() : inner().write_space();
}

/// Calls `step(target, done)` until `count` bytes are done or nothing moves, making room before each call.
transfer buffered_rt_stream::write_in_steps(std::size_t count, auto step) {
    forget_read_ahead(get_write_pos(), count);
    ring_rt_stream* ring = writing_.ring();
    if (!ring) return step(inner(), 0);

    transfer total;
    while (total.ok() && total.count < count) {
        if (const std::int32_t status = synchronise()) return {total.count, status};
        const transfer part = step(*ring, total.count);
        total += part;
        if (part.count == 0) break;
    }
    return total;
}

transfer buffered_rt_stream::write(const_buffer bytes) {
    return write_in_steps(
        bytes.size(), [&](rt_stream& target, std::size_t done) { return target.write(bytes.subspan(done)); });
}

transfer buffered_rt_stream::write_at(std::int64_t pos, const_buffer bytes) {
    if (const std::int32_t status = flush()) return {.status = status};
    forget_read_ahead(pos, bytes.size());
    return inner().write_at(pos, bytes);
}

transfer buffered_rt_stream::write_zeros(std::size_t count) {
    return write_in_steps(
        count, [&](rt_stream& target, std::size_t done) { return target.write_zeros(count - done); });
}

transfer buffered_rt_stream::copy_from(rt_stream& source, std::size_t count) {
    return write_in_steps(count, [&](rt_stream& target, std::size_t done) {
        const transfer part = target.copy_from(source, count - done);
        // From the ring, the end of data is the source's; from the inner stream it may mean a lack of room.
        return &target == inner_ ? part : transfer{part.count, Unless(kEndOfData, part.status)};
    });
}

std::int32_t buffered_rt_stream::flush() {
    ring_rt_stream* ring = writing_.shared ? writing_.shared : writing_.own.get();
    return inner_ && ring ? pass_on(*ring, ring->read_space()) : 0;
}

std::int32_t buffered_rt_stream::synchronise() {
    ring_rt_stream* ring = writing_.ring();
    if (!inner_ || !ring) return 0;
    const std::int64_t count = TransferBoundary(*ring, ring->get_write_pos()) - ring->get_read_pos();
    return count > 0 ? pass_on(*ring, count) : 0;
}

std::int32_t buffered_rt_stream::pass_on(ring_rt_stream& ring, std::size_t count) {
    if (count == 0) return 0;
    if (inner_->get_write_pos() != ring.get_read_pos()) {
        // A stream without positions is in the right place: `set_write_pos` lets no seek through for it.
        if (const std::int32_t status = Unless(kUnsupported, inner_->set_write_pos(ring.get_read_pos())))
            return status;
    }
    const transfer sent = ring.copy_to(*inner_, count);
    return sent.ok() && sent.count < count ? StorageErr::kDiskWriteError : sent.status;
}

rt_stream::region buffered_rt_stream::get_read_buffer(std::size_t count) {
    if (const std::int32_t status = prepare_to_read(count)) return {.status = status};
    return front_of(reading_).get_read_buffer(count);
}

rt_stream::regions buffered_rt_stream::get_read_regions(std::size_t count) {
    if (const std::int32_t status = prepare_to_read(count)) return {.status = status};
    return front_of(reading_).get_read_regions(count);
}

rt_stream::regions buffered_rt_stream::get_read_regions_at(std::int64_t pos, std::size_t count) {
    return front_of(reading_).get_read_regions_at(pos, count);
}

std::int32_t buffered_rt_stream::prepare_to_lend(std::size_t count) {
    forget_read_ahead(get_write_pos(), count);
    ring_rt_stream* ring = writing_.ring();
    return ring && std::cmp_less(ring->write_space(), count) ? flush() : 0;
}

rt_stream::region buffered_rt_stream::get_write_buffer(std::size_t count) {
    if (const std::int32_t status = prepare_to_lend(count)) return {.status = status};
    const region lent = front_of(writing_).get_write_buffer(count);
    if (ring_rt_stream* ring = writing_.ring()) ring->advance_write_pos(std::ssize(lent.bytes));
    return lent;
}

rt_stream::regions buffered_rt_stream::get_write_regions(std::size_t count) {
    if (const std::int32_t status = prepare_to_lend(count)) return {.status = status};
    const regions lent = front_of(writing_).get_write_regions(count);
    if (ring_rt_stream* ring = writing_.ring()) ring->advance_write_pos(lent.size());
    return lent;
}

rt_stream::regions buffered_rt_stream::get_write_regions_at(std::int64_t pos, std::size_t count) {
    return front_of(writing_).get_write_regions_at(pos, count);
}
