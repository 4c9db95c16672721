#include "storage/rtstream/rt_stream.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using transfer = rt_stream::transfer;

constexpr std::size_t kCopyChunkSize = 64 * 1024;
constexpr std::array<std::uint8_t, 16 * 1024> kZeros{};

/// Calls `move(offset, part)` for each part, where `offset` is the length of the parts before it.
template <typename Part>
transfer TransferParts(std::span<const Part> parts, auto move) {
    transfer total;
    std::int64_t offset = 0;
    for (const Part part : parts) {
        total += move(offset, part);
        if (!total.ok()) break;
        offset += std::ssize(part);
    }
    return total;
}

}  // namespace

std::int32_t rt_stream::set_read_pos(std::int64_t) { return kUnsupported; }
std::int32_t rt_stream::advance_read_pos(std::int64_t) { return kUnsupported; }
transfer rt_stream::read(buffer) { return {.status = kUnsupported}; }
transfer rt_stream::read_at(std::int64_t, buffer) { return {.status = kUnsupported}; }
transfer rt_stream::copy_to(rt_stream&, std::size_t) { return {.status = kUnsupported}; }

std::int32_t rt_stream::set_write_pos(std::int64_t) { return kUnsupported; }
std::int32_t rt_stream::advance_write_pos(std::int64_t) { return kUnsupported; }
transfer rt_stream::write(const_buffer) { return {.status = kUnsupported}; }
transfer rt_stream::write_at(std::int64_t, const_buffer) { return {.status = kUnsupported}; }
transfer rt_stream::copy_from(rt_stream&, std::size_t) { return {.status = kUnsupported}; }

rt_stream::region rt_stream::get_read_buffer(std::size_t) { return {.status = kUnsupported}; }
rt_stream::regions rt_stream::get_read_regions(std::size_t) { return {.status = kUnsupported}; }
rt_stream::regions rt_stream::get_read_regions_at(std::int64_t, std::size_t) {
    return {.status = kUnsupported};
}
rt_stream::region rt_stream::get_write_buffer(std::size_t) { return {.status = kUnsupported}; }
rt_stream::regions rt_stream::get_write_regions(std::size_t) { return {.status = kUnsupported}; }
rt_stream::regions rt_stream::get_write_regions_at(std::int64_t, std::size_t) {
    return {.status = kUnsupported};
}

transfer rt_stream::write_zeros(std::size_t count) {
    transfer total;
    while (total.count < count) {
        const transfer step = write(const_buffer(kZeros).first(std::min(count - total.count, kZeros.size())));
        total += step;
        if (!step.ok() || step.count == 0) break;
    }
    return total;
}

transfer rt_stream::fill_then_commit(std::size_t count, filler& maker) {
    std::vector<std::uint8_t> bytes(count);
    maker.fill({.first = bytes});
    transfer total;
    while (total.count < count) {
        const transfer step = write(const_buffer(bytes).subspan(total.count));
        total += step;
        if (!step.ok() || step.count == 0) break;
    }
    return total;
}

transfer rt_stream::read_vector(std::span<const buffer> parts) {
    return TransferParts(parts, [&](std::int64_t, buffer part) { return read(part); });
}

transfer rt_stream::read_vector_at(std::int64_t pos, std::span<const buffer> parts) {
    return TransferParts(parts,
                         [&](std::int64_t offset, buffer part) { return read_at(pos + offset, part); });
}

transfer rt_stream::write_vector(std::span<const const_buffer> parts) {
    return TransferParts(parts, [&](std::int64_t, const_buffer part) { return write(part); });
}

transfer rt_stream::write_vector_at(std::int64_t pos, std::span<const const_buffer> parts) {
    return TransferParts(
        parts, [&](std::int64_t offset, const_buffer part) { return write_at(pos + offset, part); });
}

rt_stream& rt_stream::absent_stream() {
    static struct : rt_stream {
        std::int32_t get_status() override { return 0; }
    } absent;
    return absent;
}

transfer rt_stream::copy_through_buffer(rt_stream& source, rt_stream& destination, std::size_t count) {
    std::array<std::uint8_t, kCopyChunkSize> storage;
    transfer total;
    while (total.count < count) {
        const buffer chunk = buffer(storage).first(std::min(count - total.count, storage.size()));
        const transfer in = source.read(chunk);
        const transfer out = in.count > 0 ? destination.write(chunk.first(in.count)) : transfer{};
        if (out.count < in.count) source.advance_read_pos(-static_cast<std::int64_t>(in.count - out.count));

        total += {out.count, out.ok() ? in.status : out.status};
        if (!total.ok() || out.count < chunk.size()) break;
    }
    return total;
}
