#include "storage/rtstream/file_rt_stream.h"

#include <algorithm>

void file_rt_stream::reset() {
    read_pos_ = 0;
    write_pos_ = 0;
}

std::int32_t file_rt_stream::set_read_pos(std::int64_t pos) {
    read_pos_ = pos;
    return 0;
}

std::int32_t file_rt_stream::advance_read_pos(std::int64_t delta) { return set_read_pos(read_pos_ + delta); }

std::int64_t file_rt_stream::read_space() {
    const auto [size, status] = get_file_size();
    return status == 0 ? std::max<std::int64_t>(size - read_pos_, 0) : 0;
}

rt_stream::transfer file_rt_stream::read(buffer bytes) {
    const transfer done = read_at(read_pos_, bytes);
    read_pos_ += done.count;
    return done;
}

rt_stream::transfer file_rt_stream::copy_to(rt_stream& destination, std::size_t count) {
    if (destination.get_access_kind() != access_kind::file) return destination.copy_from(*this, count);
    return copy_through_buffer(*this, destination, count);
}

std::int32_t file_rt_stream::set_write_pos(std::int64_t pos) {
    write_pos_ = pos;
    return 0;
}

std::int32_t file_rt_stream::advance_write_pos(std::int64_t delta) {
    return set_write_pos(write_pos_ + delta);
}

rt_stream::transfer file_rt_stream::write(const_buffer bytes) {
    const transfer done = write_at(write_pos_, bytes);
    if (!done.ok()) return {.status = done.status};
    write_pos_ += done.count;
    return done;
}

rt_stream::transfer file_rt_stream::copy_from(rt_stream& source, std::size_t count) {
    if (source.get_access_kind() != access_kind::file) return source.copy_to(*this, count);
    return copy_through_buffer(source, *this, count);
}
