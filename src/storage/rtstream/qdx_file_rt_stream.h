#pragma once

#include "storage/fs/qdx_file_channel.h"
#include "storage/rtstream/file_rt_stream.h"

/// A stream over an open file of the storage layer. `get_status` is the outcome of the last operation on it.
class qdx_file_rt_stream : public file_rt_stream {
public:
    explicit qdx_file_rt_stream(const QDX_FILE_CHANNEL& channel) : channel_(channel) {}

    const QDX_FILE_CHANNEL& channel() const { return channel_; }

    transfer read_at(std::int64_t pos, buffer bytes) override;
    transfer write_at(std::int64_t pos, const_buffer bytes) override;
    file_size get_file_size() override;
    std::int32_t set_file_size(std::int64_t size) override { return keep_status(channel_.setEof(size)); }
    std::int32_t get_channel_state() override;

private:
    QDX_FILE_CHANNEL channel_;
};
