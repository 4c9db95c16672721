#include "storage/rtstream/qdx_file_rt_stream.h"

rt_stream::transfer qdx_file_rt_stream::read_at(std::int64_t pos, buffer bytes) {
    if (const std::int32_t status = keep_status(channel_.setPos(pos).status)) return {.status = status};
    const auto [status, count] = channel_.read(bytes);
    return {count, keep_status(status)};
}

rt_stream::transfer qdx_file_rt_stream::write_at(std::int64_t pos, const_buffer bytes) {
    if (const std::int32_t status = keep_status(channel_.setPos(pos).status)) return {.status = status};
    const std::int32_t status = keep_status(channel_.write(bytes));
    return {status == 0 ? bytes.size() : 0, status};
}

file_rt_stream::file_size qdx_file_rt_stream::get_file_size() {
    const auto [status, size] = channel_.getEof();
    return {size, keep_status(status)};
}

std::int32_t qdx_file_rt_stream::get_channel_state() {
    return static_cast<std::int32_t>(channel_.getChannelState().value);
}
