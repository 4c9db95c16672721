#pragma once

#include <atomic>
#include <memory>

#include "storage/rtstream/rt_stream.h"

/// A ring buffer in memory: what is written at the write position is read back at the read position, and
/// writes stop short when the ring is full. Lending memory moves no position; the borrower advances it.
/// One thread may write while another reads.
class ring_rt_stream : public rt_stream {
public:
    /// A ring that gets no memory has no space, and the status `StorageErr::kOutOfMemory`.
    explicit ring_rt_stream(std::size_t capacity);
    /// An empty ring in the caller's memory.
    explicit ring_rt_stream(buffer memory);

    std::size_t capacity() const { return memory_.size(); }

    std::int32_t get_status() override { return status_; }
    virtual void set_status(std::int32_t status) { status_ = status; }
    void reset() override;

    std::int64_t get_read_pos() override { return read_pos_; }
    std::int32_t set_read_pos(std::int64_t pos) override { return place(read_pos_, pos); }
    std::int32_t advance_read_pos(std::int64_t delta) override { return place(read_pos_, read_pos_ + delta); }
    std::int64_t read_space() override { return static_cast<std::int64_t>(readable()); }
    transfer read(buffer bytes) override;
    transfer read_at(std::int64_t pos, buffer bytes) override;
    transfer copy_to(rt_stream& destination, std::size_t count) override;

    std::int64_t get_write_pos() override { return write_pos_; }
    std::int32_t set_write_pos(std::int64_t pos) override { return place(write_pos_, pos); }
    std::int32_t advance_write_pos(std::int64_t delta) override {
        return place(write_pos_, write_pos_ + delta);
    }
    std::int64_t write_space() override { return static_cast<std::int64_t>(capacity() - readable()); }
    transfer write(const_buffer bytes) override;
    transfer write_at(std::int64_t pos, const_buffer bytes) override;
    transfer write_zeros(std::size_t count) override;
    /// Answers `kEndOfData` when the source has nothing left.
    transfer copy_from(rt_stream& source, std::size_t count) override;

    region get_read_buffer(std::size_t count) override;
    regions get_read_regions(std::size_t count) override;
    regions get_read_regions_at(std::int64_t pos, std::size_t count) override {
        return regions_at(pos, count);
    }
    region get_write_buffer(std::size_t count) override;
    regions get_write_regions(std::size_t count) override;
    regions get_write_regions_at(std::int64_t pos, std::size_t count) override {
        return regions_at(pos, count);
    }

private:
    std::size_t readable() const;
    regions regions_at(std::int64_t pos, std::size_t count) const;
    std::int32_t place(std::atomic<std::int64_t>& position, std::int64_t pos) const;
    std::int32_t memory_status() const;

    std::unique_ptr<std::uint8_t[]> own_memory_;
    buffer memory_;
    std::atomic<std::int64_t> read_pos_ = 0;
    std::atomic<std::int64_t> write_pos_ = 0;
    std::atomic<std::int32_t> status_ = memory_status();
};
