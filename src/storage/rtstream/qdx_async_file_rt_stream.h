#pragma once

#include <atomic>

#include "storage/rtstream/qdx_file_rt_stream.h"

/// A file stream whose transfers run on the channel's own thread. Each call waits for the transfers that it
/// started, so its count and status are their real ones and its buffer is free again on return. A call made
/// while another is under way is refused with `kUnsupported`.
class qdx_async_file_rt_stream : public qdx_file_rt_stream {
public:
    using qdx_file_rt_stream::qdx_file_rt_stream;

    /// The transfers that have been started and are not yet complete.
    int get_outstanding_count() const { return outstanding_; }

    /// With a size other than 0 the file is a ring of that many bytes, which no transfer may exceed.
    std::int64_t get_wrap_size() const { return wrap_size_; }
    void set_wrap_size(std::int64_t size) { wrap_size_ = size; }

    /// A record that is told of every completion as well, on the channel's thread. May be null.
    CompletionRecord* get_completion_record() const { return observer_; }
    void set_completion_record(CompletionRecord* record) { observer_ = record; }

    transfer read_at(std::int64_t pos, buffer bytes) override;
    transfer write_at(std::int64_t pos, const_buffer bytes) override;

private:
    class background_transfer;

    template <typename Buffer>
    transfer transfer_wrapping(std::int64_t pos, Buffer bytes);

    std::atomic<int> outstanding_ = 0;
    std::atomic<bool> busy_ = false;
    std::int64_t wrap_size_ = 0;
    CompletionRecord* observer_ = nullptr;
};
