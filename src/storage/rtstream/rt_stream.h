#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "core/errors/storage_status.h"

/// The byte stream that everything producing or consuming bulk data speaks. Stages stack: each holds an inner
/// stream and forwards, buffers or transforms what passes through.
///
/// The read position and the write position are independent byte offsets. Operations answer with a status
/// and do not throw: 0, `kUnsupported` or a storage status code. At the end of its data a stream answers a
/// short count, with status 0 or `kEndOfData`. A writer calls `flush` on the top stage when it is done.
class rt_stream {
public:
    static constexpr std::int32_t kUnsupported = -1;
    static constexpr std::int32_t kEndOfData = StorageErr::kEndOfData;
    /// The space of a stream that never fills up.
    static constexpr std::int64_t kUnbounded = std::numeric_limits<std::int64_t>::max();

    using buffer = std::span<std::uint8_t>;
    using const_buffer = std::span<const std::uint8_t>;

    /// The bytes that an operation moved, which count even when it then failed.
    struct [[nodiscard]] transfer {
        std::size_t count = 0;
        std::int32_t status = 0;

        bool ok() const { return status == 0; }
        bool moved_all(std::size_t wanted) const { return ok() && count == wanted; }

        /// Takes in a further step of the same operation.
        transfer& operator+=(const transfer& step) {
            count += step.count;
            status = step.status;
            return *this;
        }
        bool operator==(const transfer&) const = default;
    };

    /// Memory on loan from a stream.
    struct [[nodiscard]] region {
        buffer bytes{};
        std::int32_t status = 0;
    };

    /// Memory on loan from a ring; `second` is the part that wraps round to the ring's start.
    struct [[nodiscard]] regions {
        buffer first{};
        buffer second{};
        std::int32_t status = 0;

        std::size_t size() const { return first.size() + second.size(); }
    };

    /// Makes the bytes of a `fill_then_commit` where they are to go.
    class filler {
    public:
        /// Fills every byte of `room`, or throws.
        virtual void fill(const regions& room) = 0;

    protected:
        ~filler() = default;
    };

    /// Decides which side runs a copy between two streams.
    enum class access_kind { runs_copies, file, other };

    rt_stream() = default;
    rt_stream(const rt_stream&) = delete;
    rt_stream& operator=(const rt_stream&) = delete;
    virtual ~rt_stream() = default;

    virtual std::int32_t get_status() = 0;
    virtual access_kind get_access_kind() { return access_kind::other; }
    /// Returns to the initial state: positions at 0 and nothing buffered.
    virtual void reset() {}

    virtual std::int64_t get_read_pos() { return 0; }
    virtual std::int32_t set_read_pos(std::int64_t pos);
    virtual std::int32_t advance_read_pos(std::int64_t delta);
    /// The bytes that can be read now.
    virtual std::int64_t read_space() { return 0; }
    virtual transfer read(buffer bytes);
    virtual transfer read_at(std::int64_t pos, buffer bytes);
    /// Reads up to `count` bytes and writes them to `destination`.
    virtual transfer copy_to(rt_stream& destination, std::size_t count);
    /// Frees the memory held for reading ahead.
    virtual std::int32_t release_buffer() { return 0; }

    virtual std::int64_t get_write_pos() { return 0; }
    virtual std::int32_t set_write_pos(std::int64_t pos);
    virtual std::int32_t advance_write_pos(std::int64_t delta);
    /// The bytes that can be written without waiting.
    virtual std::int64_t write_space() { return 0; }
    virtual transfer write(const_buffer bytes);
    virtual transfer write_at(std::int64_t pos, const_buffer bytes);
    virtual transfer write_zeros(std::size_t count);
    /// Writes up to `count` bytes that it reads from `source`.
    virtual transfer copy_from(rt_stream& source, std::size_t count);
    /// Passes pending bytes to the stage below.
    virtual std::int32_t flush() { return 0; }
    /// Writes `count` bytes that `maker` makes, in the stream's own memory where it has some to lend, else in
    /// a buffer that is then written. Nothing is written until they are all made: a maker that throws, or a
    /// stream that has failed, leaves the stream as it was.
    virtual transfer fill_then_commit(std::size_t count, filler& maker);

    // A stage that keeps its bytes in a ring lends up to `count` of them, to save a copy. The `_buffer` forms
    // stop where the ring wraps.
    virtual region get_read_buffer(std::size_t count);
    virtual regions get_read_regions(std::size_t count);
    virtual regions get_read_regions_at(std::int64_t pos, std::size_t count);
    virtual region get_write_buffer(std::size_t count);
    virtual regions get_write_regions(std::size_t count);
    virtual regions get_write_regions_at(std::int64_t pos, std::size_t count);

    // One transfer for each part, up to the first that fails.
    virtual transfer read_vector(std::span<const buffer> parts);
    virtual transfer read_vector_at(std::int64_t pos, std::span<const buffer> parts);
    virtual transfer write_vector(std::span<const const_buffer> parts);
    virtual transfer write_vector_at(std::int64_t pos, std::span<const const_buffer> parts);

    /// The block size of a device that takes whole blocks only; otherwise 0.
    virtual std::int64_t get_aux_size() { return 0; }
    /// The byte count of the device behind a tape stage; otherwise 0.
    virtual std::int64_t get_device_size() { return 0; }

protected:
    /// Stands in for an inner stream that is not there: it is empty and supports nothing.
    static rt_stream& absent_stream();

    /// A copy for two streams that have no memory to lend. The source takes back what the destination
    /// refuses.
    static transfer copy_through_buffer(rt_stream& source, rt_stream& destination, std::size_t count);
};
