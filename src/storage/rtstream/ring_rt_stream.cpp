#include "storage/rtstream/ring_rt_stream.h"

#include <algorithm>
#include <new>

namespace {

using transfer = rt_stream::transfer;
using regions = rt_stream::regions;

transfer CopyOut(const regions& from, rt_stream::buffer to) {
    std::ranges::copy(from.second, std::ranges::copy(from.first, to.data()).out);
    return {from.size(), from.status};
}

transfer CopyIn(rt_stream::const_buffer from, const regions& to) {
    std::copy_n(from.data(), to.first.size(), to.first.data());
    std::copy_n(from.data() + to.first.size(), to.second.size(), to.second.data());
    return {to.size(), to.status};
}

/// Calls `move` for each region, until one fails or comes up short.
transfer TransferRegions(const regions& both, auto move) {
    transfer total{.status = both.status};
    for (const rt_stream::buffer part : {both.first, both.second}) {
        if (part.empty()) break;
        const transfer step = move(part);
        total += step;
        if (!step.moved_all(part.size())) break;
    }
    return total;
}

}  // namespace

ring_rt_stream::ring_rt_stream(std::size_t capacity)
    : own_memory_(new (std::nothrow) std::uint8_t[capacity]),
      memory_(own_memory_.get(), own_memory_ ? capacity : 0) {}

ring_rt_stream::ring_rt_stream(buffer memory) : memory_(memory) {}

void ring_rt_stream::reset() {
    read_pos_ = 0;
    write_pos_ = 0;
}

transfer ring_rt_stream::read(buffer bytes) {
    const transfer done = CopyOut(get_read_regions(bytes.size()), bytes);
    advance_read_pos(done.count);
    return done;
}

transfer ring_rt_stream::read_at(std::int64_t pos, buffer bytes) {
    const std::int64_t count = std::clamp<std::int64_t>(write_pos_ - pos, 0, std::ssize(bytes));
    return CopyOut(regions_at(pos, count), bytes);
}

transfer ring_rt_stream::copy_to(rt_stream& destination, std::size_t count) {
    if (destination.get_access_kind() == access_kind::runs_copies) return destination.copy_from(*this, count);

    const transfer done = TransferRegions(get_read_regions(count), [&](buffer part) {
        const transfer step = destination.write(part);
        advance_read_pos(step.count);
        return step;
    });
    status_ = done.status;
    return done;
}

transfer ring_rt_stream::write(const_buffer bytes) {
    const transfer done = CopyIn(bytes, get_write_regions(bytes.size()));
    advance_write_pos(done.count);
    return done;
}

transfer ring_rt_stream::write_at(std::int64_t pos, const_buffer bytes) {
    return CopyIn(bytes, regions_at(pos, bytes.size()));
}

transfer ring_rt_stream::write_zeros(std::size_t count) {
    return TransferRegions(get_write_regions(count), [&](buffer part) {
        std::ranges::fill(part, std::uint8_t{0});
        return transfer{part.size(), advance_write_pos(std::ssize(part))};
    });
}

transfer ring_rt_stream::copy_from(rt_stream& source, std::size_t count) {
    if (count == 0) return {};
    if (source.get_access_kind() == access_kind::runs_copies) return source.copy_to(*this, count);

    const regions room = get_write_regions(count);
    const transfer done = TransferRegions(room, [&](buffer part) {
        const transfer step = source.read(part);
        advance_write_pos(step.count);
        return step;
    });
    // That a source has ended is no fault of the ring, which stays usable for the next one.
    if (done.status != kEndOfData) status_ = done.status;
    return done == transfer{} && room.size() > 0 ? transfer{.status = kEndOfData} : done;
}

rt_stream::region ring_rt_stream::get_read_buffer(std::size_t count) {
    const regions lent = get_read_regions(count);
    return {lent.first, lent.status};
}

regions ring_rt_stream::get_read_regions(std::size_t count) {
    return regions_at(read_pos_, std::min(count, readable()));
}

rt_stream::region ring_rt_stream::get_write_buffer(std::size_t count) {
    const regions lent = get_write_regions(count);
    return {lent.first, lent.status};
}

regions ring_rt_stream::get_write_regions(std::size_t count) {
    return regions_at(write_pos_, std::min(count, capacity() - readable()));
}

std::size_t ring_rt_stream::readable() const {
    return std::clamp<std::int64_t>(write_pos_ - read_pos_, 0, std::ssize(memory_));
}

regions ring_rt_stream::regions_at(std::int64_t pos, std::size_t count) const {
    if (memory_.empty()) return {.status = memory_status()};

    const std::int64_t remainder = pos % std::ssize(memory_);
    const std::size_t offset = remainder < 0 ? remainder + std::ssize(memory_) : remainder;
    const std::size_t total = std::min(count, capacity());
    const std::size_t before_wrap = std::min(total, capacity() - offset);
    return {memory_.subspan(offset, before_wrap), memory_.first(total - before_wrap)};
}

std::int32_t ring_rt_stream::place(std::atomic<std::int64_t>& position, std::int64_t pos) const {
    if (!memory_.empty()) position.store(pos, std::memory_order_release);
    return memory_status();
}

std::int32_t ring_rt_stream::memory_status() const {
    return memory_.empty() ? StorageErr::kOutOfMemory : StorageErr::kNone;
}
