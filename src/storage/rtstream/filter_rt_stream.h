#pragma once

#include "storage/rtstream/rt_stream.h"

/// A stage that passes reads, writes and positions to an inner stream, for subclasses to change a few of
/// them. Zeros go through the stage's own `write`; it lends no memory, and `flush` stops here. While it has
/// no inner stream, it is a stream that supports nothing.
class filter_rt_stream : public rt_stream {
public:
    explicit filter_rt_stream(rt_stream* inner = nullptr) : inner_(inner) {}

    void set_inner(rt_stream* inner) { inner_ = inner; }

    std::int32_t get_status() override { return inner().get_status(); }
    access_kind get_access_kind() override { return inner().get_access_kind(); }
    void reset() override { inner().reset(); }

    std::int64_t get_read_pos() override { return inner().get_read_pos(); }
    std::int32_t set_read_pos(std::int64_t pos) override { return inner().set_read_pos(pos); }
    std::int32_t advance_read_pos(std::int64_t delta) override { return inner().advance_read_pos(delta); }
    std::int64_t read_space() override { return inner().read_space(); }
    transfer read(buffer bytes) override { return inner().read(bytes); }
    transfer read_at(std::int64_t pos, buffer bytes) override { return inner().read_at(pos, bytes); }
    transfer copy_to(rt_stream& destination, std::size_t count) override;

    std::int64_t get_write_pos() override { return inner().get_write_pos(); }
    std::int32_t set_write_pos(std::int64_t pos) override { return inner().set_write_pos(pos); }
    std::int32_t advance_write_pos(std::int64_t delta) override { return inner().advance_write_pos(delta); }
    std::int64_t write_space() override { return inner().write_space(); }
    transfer write(const_buffer bytes) override { return inner().write(bytes); }
    transfer write_at(std::int64_t pos, const_buffer bytes) override { return inner().write_at(pos, bytes); }
    transfer copy_from(rt_stream& source, std::size_t count) override;

protected:
    rt_stream& inner() const { return inner_ ? *inner_ : absent_stream(); }

private:
    rt_stream* inner_;
};

/// Shows an inner stream from `offset` on, so that its byte at `offset` is at position 0.
class offset_rt_stream : public filter_rt_stream {
public:
    offset_rt_stream(rt_stream* inner, std::int64_t offset) : filter_rt_stream(inner), offset_(offset) {}

    void set_offset(std::int64_t offset) { offset_ = offset; }

    std::int64_t get_read_pos() override { return inner().get_read_pos() - offset_; }
    std::int32_t set_read_pos(std::int64_t pos) override { return inner().set_read_pos(pos + offset_); }
    transfer read_at(std::int64_t pos, buffer bytes) override {
        return inner().read_at(pos + offset_, bytes);
    }

    std::int64_t get_write_pos() override { return inner().get_write_pos() - offset_; }
    std::int32_t set_write_pos(std::int64_t pos) override { return inner().set_write_pos(pos + offset_); }
    transfer write_at(std::int64_t pos, const_buffer bytes) override {
        return inner().write_at(pos + offset_, bytes);
    }

private:
    std::int64_t offset_;
};
