#pragma once

#include <algorithm>

#include "storage/rtstream/file_rt_stream.h"

/// An endless file that forgets what is written and reads as zeros.
class null_rt_stream : public file_rt_stream {
public:
    transfer read_at(std::int64_t, buffer bytes) override {
        std::ranges::fill(bytes, std::uint8_t{0});
        return {bytes.size()};
    }
    transfer write_at(std::int64_t, const_buffer bytes) override { return {bytes.size()}; }

    file_size get_file_size() override { return {kUnbounded}; }
    std::int32_t set_file_size(std::int64_t) override { return 0; }
};
