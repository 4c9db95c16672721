#include "mpegparse/buffered_file_stream.h"

#include "storage/rtstream/read_status.h"

namespace {

constexpr std::size_t kWindowSize = 128 * 1024;

std::int32_t FailureOnly(std::int32_t status) { return IsReadFailure(status) ? status : 0; }

}  // namespace

buffered_file_stream::buffered_file_stream(rt_stream& source)
    : size_(source.get_read_pos() + source.read_space()), window_(&source, kWindowSize, 0) {
    file_rt_stream::set_read_pos(source.get_read_pos());
    const std::int32_t placed = window_.set_read_pos(source.get_read_pos());
    keep_status(FailureOnly(placed != 0 ? placed : window_.refill()));
}

rt_stream::transfer buffered_file_stream::read_at(std::int64_t pos, buffer bytes) {
    if (const std::int32_t status = window_.set_read_pos(pos)) return {0, FailureOnly(status)};
    const transfer done = window_.read(bytes);
    return {done.count, FailureOnly(done.status)};
}
