#include "storage/rtstream/tee_rt_stream.h"

#include <algorithm>

std::int32_t tee_rt_stream::get_status() {
    const std::int32_t status = first_.get_status();
    return status != 0 ? status : second_.get_status();
}

void tee_rt_stream::reset() {
    first_.reset();
    second_.reset();
}

std::int64_t tee_rt_stream::read_space() { return std::min(first_.read_space(), second_.read_space()); }

std::int64_t tee_rt_stream::write_space() { return std::min(first_.write_space(), second_.write_space()); }

rt_stream::transfer tee_rt_stream::write(const_buffer bytes) {
    const transfer to_first = first_.write(bytes);
    if (!to_first.ok()) return {.status = to_first.status};
    const transfer to_second = second_.write(bytes);
    return {std::min(to_first.count, to_second.count), to_second.status};
}
