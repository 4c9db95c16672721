#pragma once

#include "core/util/ref_ptr.h"
#include "storage/rtstream/ring_rt_stream.h"

/// A read buffer and a write buffer in front of another stream, which then sees few, large transfers that end
/// on a multiple of half a buffer. A side whose size is 0 is not buffered; a buffered side starts at position
/// 0, wherever the inner stream stands.
///
/// The destructor flushes but cannot report a failure: a writer that cares calls `flush` itself.
class buffered_rt_stream : public rt_stream {
public:
    /// A `shared` ring serves as the buffer in place of the stage's own. With no `inner` stream, it is for
    /// its owner to fill or drain.
    buffered_rt_stream(rt_stream* inner, std::size_t read_size, std::size_t write_size,
                       ring_rt_stream* shared = nullptr);
    buffered_rt_stream(ref_ptr<rt_stream> inner, std::size_t read_size, std::size_t write_size);
    ~buffered_rt_stream() override;

    /// The outcome of the flush in the last `reset`.
    std::int32_t get_status() override { return status_; }
    access_kind get_access_kind() override;
    void reset() override;

    std::int64_t get_read_pos() override;
    std::int32_t set_read_pos(std::int64_t pos) override;
    std::int32_t advance_read_pos(std::int64_t delta) override;
    std::int64_t read_space() override;
    transfer read(buffer bytes) override;
    transfer read_at(std::int64_t pos, buffer bytes) override;
    transfer copy_to(rt_stream& destination, std::size_t count) override;
    std::int32_t release_buffer() override;
    /// Tops the read buffer up from the inner stream.
    virtual std::int32_t refill();

    std::int64_t get_write_pos() override;
    std::int32_t set_write_pos(std::int64_t pos) override;
    std::int32_t advance_write_pos(std::int64_t delta) override;
    std::int64_t write_space() override;
    transfer write(const_buffer bytes) override;
    transfer write_at(std::int64_t pos, const_buffer bytes) override;
    transfer write_zeros(std::size_t count) override;
    transfer copy_from(rt_stream& source, std::size_t count) override;
    /// Bytes that the inner stream refuses stay in the buffer, and the status is
    /// `StorageErr::kDiskWriteError`.
    std::int32_t flush() override;
    /// Passes the pending bytes on up to the last multiple of half the write buffer.
    virtual std::int32_t synchronise();

    region get_read_buffer(std::size_t count) override;
    regions get_read_regions(std::size_t count) override;
    regions get_read_regions_at(std::int64_t pos, std::size_t count) override;
    // The memory that these two lend counts as written at once: the caller must fill all of it.
    region get_write_buffer(std::size_t count) override;
    regions get_write_regions(std::size_t count) override;
    regions get_write_regions_at(std::int64_t pos, std::size_t count) override;

private:
    /// The buffer of one direction, made when first needed.
    struct side {
        std::size_t size = 0;
        ring_rt_stream* shared = nullptr;
        std::unique_ptr<ring_rt_stream> own{};

        /// Null when this direction is not buffered.
        ring_rt_stream* ring();
    };

    rt_stream& inner() const { return inner_ ? *inner_ : absent_stream(); }
    /// The buffer of a direction that has one, else the inner stream.
    rt_stream& front_of(side& direction);

    transfer read_in_steps(std::size_t count, auto step);
    transfer write_in_steps(std::size_t count, auto step);
    std::int32_t prepare_to_read(std::size_t count);
    std::int32_t prepare_to_lend(std::size_t count);
    std::int32_t flush_before_reading();
    void forget_read_ahead(std::int64_t pos, std::size_t count);
    std::int32_t pass_on(ring_rt_stream& ring, std::size_t count);

    ref_ptr<rt_stream> inner_owner_;
    rt_stream* inner_;
    side reading_;
    side writing_;
    std::int64_t read_pos_ = 0;
    std::int64_t fetched_to_ = 0;      ///< Where the last refill ended.
    std::int64_t limit_ = kUnbounded;  ///< Where the inner stream's data ends, once a refill has met it.
    std::int32_t status_ = 0;
};
