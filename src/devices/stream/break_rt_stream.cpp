/*
 * Watches the write position and acts where it reaches a set point. The break streams cut a
 * transfer in two there and run a callback between the parts; the truncating stream passes what
 * fits below its limit, then reports a full medium. The public methods supply a position and a
 * lambda that moves one part, while `split` and `truncate` hold the rules.
 */
#include "devices/stream/break_rt_stream.h"

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/recording_messages.h"
#include "devices/stream/device_rt_stream.h"

namespace {

constexpr std::int32_t kInternal = msg::kInternalSoftwareError.code;

}  // namespace

// A break position of 0 means none. With a break at 1000, 300 bytes from 800 go out as 200, the
// break, then 100. A transfer ending exactly at 1000 runs the break too, and the next one,
// starting there, does not repeat it.
template <typename Pass>
rt_stream::transfer break_split_rt_stream::split(std::int64_t pos, std::size_t count, Pass pass) {
    const std::int64_t at = break_position();
    const auto end = pos + static_cast<std::int64_t>(count);
    if (at == 0 || pos >= at || end < at) return pass(0, count);

    const auto first = static_cast<std::size_t>(at - pos);
    transfer done;
    if (first > 0) {
        done = pass(0, first);
        if (!done.ok()) return done;
    }
    // An exception from the break becomes a status, returned with the count of the bytes that
    // passed before it.
    try {
        on_break();
    } catch (const QK_X& error) {
        return {done.count, error.GetValue()};
    } catch (...) {
        return {done.count, kInternal};
    }
    done.status = 0;
    if (count > first) done += pass(first, count - first);
    return done;
}

// The break may give the stage another inner stream (the next medium's), so each part asks for it anew.

rt_stream::transfer break_split_rt_stream::write(const_buffer bytes) {
    if (&inner() == &absent_stream()) return {0, kInternal};
    return split(inner().get_write_pos(), bytes.size(), [&](std::size_t offset, std::size_t count) {
        return inner().write(bytes.subspan(offset, count));
    });
}

rt_stream::transfer break_split_rt_stream::write_at(std::int64_t pos, const_buffer bytes) {
    if (&inner() == &absent_stream()) return {0, kInternal};
    return split(pos, bytes.size(), [&](std::size_t offset, std::size_t count) {
        return inner().write_at(pos + static_cast<std::int64_t>(offset), bytes.subspan(offset, count));
    });
}

rt_stream::transfer break_split_rt_stream::copy_from(rt_stream& source, std::size_t count) {
    if (&inner() == &absent_stream()) return {0, kInternal};
    // The offset goes unused because reading moves the source on by itself.
    return split(inner().get_write_pos(), count,
                 [&](std::size_t, std::size_t part) { return inner().copy_from(source, part); });
}

void dvd_break_rt_stream::on_break() {
    if (callback_) callback_->break_dance(*this);
}

void layer_brk_rt_stream::on_break() {
    if (callback_) callback_->layer_break(*this);
}

// A limit of 0 means none. Reaching it exactly already ends the transfer: with a limit of 1000,
// 100 bytes from 900 all pass, yet the status is that of a full medium.
template <typename Pass>
rt_stream::transfer truncate_rt_stream::truncate(std::int64_t pos, std::size_t count, Pass pass) {
    if (limit_ == 0 || pos + static_cast<std::int64_t>(count) < limit_) return pass(count);
    if (pos >= limit_) return {0, kInternal};

    transfer done = pass(static_cast<std::size_t>(limit_ - pos));
    if (!done.ok()) return done;
    if (!callback_) return {done.count, kInternal};
    callback_->end_of_transfer();
    return {done.count, msg::kTargetMediaFull.code};
}

rt_stream::transfer truncate_rt_stream::write(const_buffer bytes) {
    rt_stream& next = inner();
    if (&next == &absent_stream()) return {0, kInternal};
    return truncate(next.get_write_pos(), bytes.size(),
                    [&](std::size_t count) { return next.write(bytes.first(count)); });
}

rt_stream::transfer truncate_rt_stream::write_at(std::int64_t pos, const_buffer bytes) {
    rt_stream& next = inner();
    if (&next == &absent_stream()) return {0, kInternal};
    return truncate(pos, bytes.size(),
                    [&](std::size_t count) { return next.write_at(pos, bytes.first(count)); });
}

rt_stream::transfer truncate_rt_stream::copy_from(rt_stream& source, std::size_t count) {
    rt_stream& next = inner();
    if (&next == &absent_stream()) return {0, kInternal};
    return truncate(next.get_write_pos(), count,
                    [&](std::size_t part) { return next.copy_from(source, part); });
}

dvdr_filter_rt_stream::dvdr_filter_rt_stream(block_device::device& recorder)
    : truncate_rt_stream(nullptr, nullptr, 0), device_stream_(std::make_unique<device_rt_stream>(recorder)) {
    // The base is constructed before `device_stream_` exists, so it gets its inner stream only
    // here; `device_stream_` stays the owner.
    set_inner(device_stream_.get());
}

// Defined where device_rt_stream is complete, since destroying the unique_ptr needs the full type.
dvdr_filter_rt_stream::~dvdr_filter_rt_stream() = default;
