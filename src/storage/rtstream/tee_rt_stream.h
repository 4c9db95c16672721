#pragma once

#include "storage/rtstream/rt_stream.h"

/// Sends every write to two streams. Reads and positions come from the first.
class tee_rt_stream : public rt_stream {
public:
    tee_rt_stream(rt_stream* first, rt_stream* second) : first_(*first), second_(*second) {}

    std::int32_t get_status() override;
    void reset() override;

    std::int64_t get_read_pos() override { return first_.get_read_pos(); }
    std::int64_t read_space() override;
    transfer read(buffer bytes) override { return first_.read(bytes); }

    std::int64_t get_write_pos() override { return first_.get_write_pos(); }
    std::int64_t write_space() override;
    /// Counts the bytes that both streams took. When the first fails, the second is not written.
    transfer write(const_buffer bytes) override;

private:
    rt_stream& first_;
    rt_stream& second_;
};
