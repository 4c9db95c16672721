#pragma once

#include "storage/rtstream/rt_stream.h"

/// The base of the random-access streams. It keeps the two positions; a subclass supplies `read_at`,
/// `write_at` and the size.
class file_rt_stream : public rt_stream {
public:
    struct [[nodiscard]] file_size {
        std::int64_t size = 0;
        std::int32_t status = 0;
    };

    virtual file_size get_file_size() = 0;
    virtual std::int32_t set_file_size(std::int64_t size) = 0;
    virtual std::int32_t get_channel_state() { return 0; }

    std::int32_t get_status() override { return status_; }
    access_kind get_access_kind() override { return access_kind::file; }
    void reset() override;

    std::int64_t get_read_pos() override { return read_pos_; }
    std::int32_t set_read_pos(std::int64_t pos) override;
    std::int32_t advance_read_pos(std::int64_t delta) override;
    std::int64_t read_space() override;
    transfer read(buffer bytes) override;
    transfer copy_to(rt_stream& destination, std::size_t count) override;

    std::int64_t get_write_pos() override { return write_pos_; }
    std::int32_t set_write_pos(std::int64_t pos) override;
    std::int32_t advance_write_pos(std::int64_t delta) override;
    std::int64_t write_space() override { return kUnbounded; }
    /// A write that fails leaves the position where it was.
    transfer write(const_buffer bytes) override;
    transfer copy_from(rt_stream& source, std::size_t count) override;

protected:
    /// Makes `status` the answer of `get_status`, and returns it.
    std::int32_t keep_status(std::int32_t status) { return status_ = status; }

private:
    std::int64_t read_pos_ = 0;
    std::int64_t write_pos_ = 0;
    std::int32_t status_ = 0;
};
