#pragma once

#include <algorithm>

#include "storage/rtstream/file_rt_stream.h"

/// Reads the caller's bytes, which must outlive it, as if they were a file.
class span_rt_stream : public file_rt_stream {
public:
    explicit span_rt_stream(const_buffer contents) : contents_(contents) {}

    transfer read_at(std::int64_t pos, buffer bytes) override {
        if (pos < 0 || pos >= std::ssize(contents_)) return {};
        const std::size_t count = std::min(bytes.size(), contents_.size() - pos);
        std::copy_n(contents_.begin() + pos, count, bytes.begin());
        return {count};
    }

    file_size get_file_size() override { return {std::ssize(contents_)}; }
    std::int32_t set_file_size(std::int64_t) override { return kUnsupported; }

private:
    const_buffer contents_;
};
