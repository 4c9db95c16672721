#pragma once

#include <cstdint>
#include <memory>

#include "storage/rtstream/rt_stream.h"

namespace block_device::recording {
class CdxRecordingJob;
}

/// The stream through which a recording-layer target hands its image to the recording job. The job lends
/// buffers of whole blocks; the stream fills them, pads the last block with zeros, and gives each full
/// buffer back for writing. A buffer the job will not lend is QK error 1; a write or a release that it
/// refuses is DVD error 13. Both are thrown.
class Padus_rt_stream : public rt_stream {
public:
    Padus_rt_stream(std::shared_ptr<block_device::recording::CdxRecordingJob> job,
                    std::uint32_t blocks_per_buffer, std::uint32_t block_size);
    Padus_rt_stream(const Padus_rt_stream&) = delete;
    Padus_rt_stream& operator=(const Padus_rt_stream&) = delete;
    /// Gives a lent buffer back unwritten.
    ~Padus_rt_stream() override;

    std::int32_t get_status() override { return status_; }
    /// The bytes accepted so far.
    std::int64_t get_write_pos() override { return position_; }
    transfer write(const_buffer bytes) override;
    /// Reads from `source` straight into lent buffers, and stops where the source gives fewer bytes.
    transfer copy_from(rt_stream& source, std::size_t count) override;
    /// Writes the buffer that is partly filled.
    std::int32_t flush() override;

private:
    std::size_t room() const { return buffer_size_ - static_cast<std::size_t>(fill_ - base_); }
    void obtain_buffer();
    void write_out();

    std::int32_t status_ = 0;
    std::shared_ptr<block_device::recording::CdxRecordingJob> job_;
    std::uint32_t requested_blocks_;
    std::uint32_t granted_blocks_ = 0;
    std::uint32_t block_size_;
    std::uint8_t* base_ = nullptr;
    std::uint8_t* fill_ = nullptr;
    std::int64_t position_ = 0;
    std::size_t buffer_size_ = 0;
};
