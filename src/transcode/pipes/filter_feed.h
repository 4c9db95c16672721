#pragma once

#include <cstdint>

#include "storage/rtstream/ring_rt_stream.h"
#include "transcode/pipes/filter.h"

namespace DidedPipes {

class IDataPin;

/// The stream that a producer writes into to feed a filter: each write passes through a ring that is the
/// input pin's connection, and the filter is run until it has taken what the ring holds. The producer may
/// write from another thread, one call at a time; the filter runs there.
class FilterFeed : public rt_stream {
public:
    /// The ring's size suits the decoders' deliveries.
    static constexpr std::size_t kRingSize = 92'160;

    /// Connects `input`, a pin of `filter` or of a filter that `filter` runs, to the ring.
    FilterFeed(FilterSync& filter, IDataPin& input);
    ~FilterFeed() override;

    std::int32_t get_status() override { return ring_.get_status(); }
    std::int64_t get_write_pos() override { return written_; }
    std::int64_t write_space() override { return kUnbounded; }
    /// A failure of the filter is thrown; a filter that stops taking bytes ends the write short, with
    /// `kUnsupported`.
    transfer write(const_buffer bytes) override;
    transfer write_zeros(std::size_t count) override;

private:
    FilterSync& filter_;
    IDataPin& input_;
    ring_rt_stream ring_;
    std::int64_t written_ = 0;
};

}  // namespace DidedPipes
