#include "storage/rtstream/sector_rt_stream.h"

#include <algorithm>

#include "core/errors/trace.h"
#include "core/util/arithmetic.h"

namespace {

using transfer = rt_stream::transfer;

constexpr std::int32_t kInvalidHeader = -1;

// More space than this is no real figure but a way of saying "unbounded", and too large to calculate with.
constexpr std::int64_t kLargestRealSpace = std::int64_t{1} << 48;

transfer Supply(rt_stream::const_buffer framing, rt_stream::buffer rest) {
    const std::size_t count = std::min(framing.size(), rest.size());
    std::copy_n(framing.data(), count, rest.data());
    return {count};
}

}  // namespace

template <typename Buffer>
struct sector_rt_stream::steps {
    transfer (sector_rt_stream::*header)(Buffer, std::size_t);
    transfer (sector_rt_stream::*data)(Buffer);
    transfer (sector_rt_stream::*trailer)(Buffer, std::size_t);
};

sector_rt_stream::sector_rt_stream(rt_stream* inner, framed_side side, std::size_t header_size,
                                   std::size_t data_size, std::size_t trailer_size)
    : filter_rt_stream(inner),
      side_(side),
      header_(header_size),
      data_size_(data_size),
      trailer_(trailer_size) {}

void sector_rt_stream::reset() {
    inner().reset();
    read_pos_ = 0;
    write_pos_ = 0;
}

/// Takes `bytes` through header, data and trailer of one sector after another, moving the framed `position`.
template <typename Buffer>
transfer sector_rt_stream::run(const steps<Buffer>& step, std::int64_t& position, Buffer bytes) {
    const std::size_t data_start = header_.size();
    const std::size_t data_end = data_start + data_size_;
    const std::size_t sector_end = framed_sector_size();

    transfer total;
    std::size_t offset = position % sector_end;
    const auto rest = [&] { return bytes.subspan(total.count); };
    const auto reached = [&](std::size_t end, const transfer& part, bool callers_bytes) {
        offset += part.count;
        position += part.count;
        total += {callers_bytes ? part.count : 0, part.status};
        return part.ok() && offset == end;
    };

    for (; !rest().empty(); offset = 0) {
        if (offset < data_start &&
            !reached(data_start, (this->*step.header)(rest(), offset), caller_is_framed()))
            break;
        if (offset < data_end) {
            const Buffer data = rest().first(std::min(data_end - offset, rest().size()));
            if (data.empty() || !reached(data_end, (this->*step.data)(data), true)) break;
        }
        if (!reached(sector_end, (this->*step.trailer)(rest(), offset - data_end), caller_is_framed())) break;
    }
    status_ = total.status;
    return total;
}

std::int32_t sector_rt_stream::set_read_pos(std::int64_t pos) {
    read_pos_ = caller_is_framed() ? pos : framed_before(pos);
    return inner().set_read_pos(to_inner(pos));
}

std::int64_t sector_rt_stream::read_space() { return outer_space(framed_read_pos(), inner().read_space()); }

transfer sector_rt_stream::read(buffer bytes) {
    read_pos_ = framed_read_pos();
    return run<buffer>({&sector_rt_stream::handle_incoming_header, &sector_rt_stream::handle_incoming_data,
                        &sector_rt_stream::handle_incoming_trailer},
                       read_pos_, bytes);
}

transfer sector_rt_stream::read_at(std::int64_t pos, buffer bytes) {
    if (const std::int32_t status = set_read_pos(pos)) return {.status = status};
    return read(bytes);
}

transfer sector_rt_stream::copy_to(rt_stream& destination, std::size_t count) {
    return copy_through_buffer(*this, destination, count);
}

std::int32_t sector_rt_stream::set_write_pos(std::int64_t pos) {
    write_pos_ = caller_is_framed() ? pos : framed_before(pos);
    return inner().set_write_pos(to_inner(pos));
}

std::int64_t sector_rt_stream::write_space() {
    return outer_space(framed_write_pos(), inner().write_space());
}

transfer sector_rt_stream::write(const_buffer bytes) {
    write_pos_ = framed_write_pos();
    return run<const_buffer>(
        {&sector_rt_stream::handle_outgoing_header, &sector_rt_stream::handle_outgoing_data,
         &sector_rt_stream::handle_outgoing_trailer},
        write_pos_, bytes);
}

transfer sector_rt_stream::write_at(std::int64_t pos, const_buffer bytes) {
    if (const std::int32_t status = set_write_pos(pos)) return {.status = status};
    return write(bytes);
}

transfer sector_rt_stream::copy_from(rt_stream& source, std::size_t count) {
    return copy_through_buffer(source, *this, count);
}

std::int64_t sector_rt_stream::data_before(std::int64_t framed) const {
    const std::int64_t sector_size = framed_sector_size();
    const std::int64_t data_size = data_size_;
    return framed / sector_size * data_size +
           std::clamp<std::int64_t>(framed % sector_size - std::ssize(header_), 0, data_size);
}

/// A data position on a sector boundary lies after the trailer and before the next header.
std::int64_t sector_rt_stream::framed_before(std::int64_t data) const {
    const std::int64_t data_size = data_size_;
    return data + DivideRoundingUp(data, data_size) * std::ssize(header_) +
           data / data_size * std::ssize(trailer_);
}

std::int64_t sector_rt_stream::to_inner(std::int64_t outer) const {
    return caller_is_framed() ? data_before(outer) : framed_before(outer);
}

/// The stage follows an inner stream that has been moved behind its back. One without positions answers 0.
std::int64_t sector_rt_stream::framed_pos(std::int64_t own, std::int64_t inner_pos) const {
    if (!caller_is_framed()) return inner_pos > 0 ? inner_pos : own;
    return inner_pos > data_before(own) ? framed_before(inner_pos) : own;
}

std::int64_t sector_rt_stream::outer_space(std::int64_t framed, std::int64_t inner_space) const {
    if (inner_space > kLargestRealSpace) return inner_space;
    if (!caller_is_framed()) return data_before(framed + inner_space) - data_before(framed);
    return std::max<std::int64_t>(framed_before(data_before(framed) + inner_space) - framed, 0);
}

sector_pad_rt_stream::sector_pad_rt_stream(rt_stream* inner, std::size_t header_size, std::size_t data_size,
                                           std::size_t trailer_size)
    : sector_rt_stream(inner, framed_side::inner, header_size, data_size, trailer_size) {}

transfer sector_pad_rt_stream::handle_incoming_header(buffer, std::size_t offset) {
    return drop(header().size() - offset);
}

transfer sector_pad_rt_stream::handle_incoming_trailer(buffer, std::size_t offset) {
    return drop(trailer().size() - offset);
}

transfer sector_pad_rt_stream::handle_outgoing_header(const_buffer, std::size_t offset) {
    return inner().write(header().subspan(offset));
}

transfer sector_pad_rt_stream::handle_outgoing_trailer(const_buffer, std::size_t offset) {
    return trailer().empty() ? transfer{} : inner().write(trailer().subspan(offset));
}

transfer sector_pad_rt_stream::drop(std::size_t count) {
    dropped_.resize(count);
    const transfer done = count > 0 ? inner().read(dropped_) : transfer{};
    dropped_.resize(done.count);
    return done;
}

sector_pad_check_rt_stream::sector_pad_check_rt_stream(rt_stream* inner, std::size_t header_size,
                                                       std::size_t data_size, std::size_t trailer_size,
                                                       const_buffer pattern)
    : sector_pad_rt_stream(inner, header_size, data_size, trailer_size),
      pattern_(pattern.begin(), pattern.end()) {}

transfer sector_pad_check_rt_stream::handle_incoming_header(buffer rest, std::size_t offset) {
    const transfer done = sector_pad_rt_stream::handle_incoming_header(rest, offset);
    const bool comparable = done.ok() && offset == 0 && done.count >= pattern_.size();
    if (!comparable || std::ranges::equal(dropped().first(pattern_.size()), pattern_)) return done;

    DebugPrintf("sector_pad_check_rt_stream::handle_incoming_header - Header is invalid\n");
    return {done.count, kInvalidHeader};
}

sector_strip_rt_stream::sector_strip_rt_stream(rt_stream* inner, std::size_t header_size,
                                               std::size_t data_size, std::size_t trailer_size)
    : sector_rt_stream(inner, framed_side::caller, header_size, data_size, trailer_size) {}

transfer sector_strip_rt_stream::handle_incoming_header(buffer rest, std::size_t offset) {
    if (inner().read_space() <= 0) return {};
    return Supply(header().subspan(offset), rest);
}

transfer sector_strip_rt_stream::handle_incoming_trailer(buffer rest, std::size_t offset) {
    return Supply(trailer().subspan(offset), rest);
}

transfer sector_strip_rt_stream::handle_outgoing_header(const_buffer rest, std::size_t offset) {
    return {std::min(header().size() - offset, rest.size())};
}

transfer sector_strip_rt_stream::handle_outgoing_trailer(const_buffer rest, std::size_t offset) {
    return {std::min(trailer().size() - offset, rest.size())};
}

sector_stripper_rt_stream::sector_stripper_rt_stream(ref_ptr<rt_stream> source, const_buffer header_template,
                                                     std::size_t data_size, const_buffer trailer_template)
    : sector_strip_rt_stream(source.get(), header_template.size(), data_size, trailer_template.size()),
      source_(std::move(source)) {
    std::ranges::copy(header_template, header().begin());
    std::ranges::copy(trailer_template, trailer().begin());
}
