#pragma once

#include "storage/rtstream/buffered_rt_stream.h"
#include "storage/rtstream/file_rt_stream.h"

/// Cheap random-access reading of another stream, which must outlive it, through a read-ahead window. The end
/// of the data shows as a short count with status 0.
class buffered_file_stream : public file_rt_stream {
public:
    /// Starts at the source's read position. `get_status` tells whether the window could be filled.
    explicit buffered_file_stream(rt_stream& source);

    transfer read_at(std::int64_t pos, buffer bytes) override;
    file_size get_file_size() override { return {size_}; }
    std::int32_t set_file_size(std::int64_t) override { return kUnsupported; }

private:
    std::int64_t size_;
    buffered_rt_stream window_;
};
