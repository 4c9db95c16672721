#pragma once

#include <cstdint>

#include "storage/rtstream/file_rt_stream.h"

namespace block_device {
class device;
}

/// The end of an output chain that is a drive: positioned bytes become transfers of whole blocks. A host
/// adapter that refuses large transfers is worked around, once the user agrees, with smaller pieces.
class device_rt_stream : public file_rt_stream {
public:
    explicit device_rt_stream(block_device::device& drive) : device_(&drive) {}

    /// Whole blocks only; a partial block at the end is neither read nor counted.
    transfer read_at(std::int64_t pos, buffer bytes) override;
    transfer write_at(std::int64_t pos, const_buffer bytes) override;
    file_size get_file_size() override;
    std::int32_t set_file_size(std::int64_t) override { return kUnsupported; }
    std::int64_t get_aux_size() override;

    /// 0 until a transfer was refused as too large; then the largest piece that the drive took.
    std::uint32_t reduced_transfer_size() const { return reduced_size_; }

private:
    std::int32_t write_blocks(std::int64_t pos, const_buffer bytes);

    block_device::device* device_;
    std::uint32_t reduced_size_ = 0;
};
