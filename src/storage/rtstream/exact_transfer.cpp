#include "storage/rtstream/exact_transfer.h"

#include "core/errors/qk_x.h"

namespace {

std::int32_t StatusOfWrite(rt_stream::transfer sent, std::size_t wanted) {
    if (sent.ok() && sent.count < wanted) return StorageErr::kDiskWriteError;
    return sent.status;
}

}  // namespace

void throw_if_stream_failed(std::int32_t status) {
    if (status != 0) throw QK_X(ErrorFamily::Dided, status);
}

void read_exactly(rt_stream& stream, rt_stream::buffer bytes) {
    throw_if_stream_failed(try_read_exactly(stream, bytes));
}

void write_exactly(rt_stream& stream, rt_stream::const_buffer bytes) {
    throw_if_stream_failed(try_write_exactly(stream, bytes));
}

std::int32_t try_read_exactly(rt_stream& stream, rt_stream::buffer bytes) {
    const rt_stream::transfer got = stream.read(bytes);
    return got.ok() && got.count < bytes.size() ? rt_stream::kEndOfData : got.status;
}

std::int32_t try_write_exactly(rt_stream& stream, rt_stream::const_buffer bytes) {
    return StatusOfWrite(stream.write(bytes), bytes.size());
}

std::int32_t try_write_zeros(rt_stream& stream, std::size_t count) {
    return StatusOfWrite(stream.write_zeros(count), count);
}
