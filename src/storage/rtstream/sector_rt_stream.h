#pragma once

#include <vector>

#include "core/util/ref_ptr.h"
#include "storage/rtstream/filter_rt_stream.h"

/// A stage with plain data on one side and framed sectors (header, data, trailer) on the other. Positions and
/// counts are those of the caller's side. A transfer may begin and end anywhere in a sector; copies go
/// through `read` and `write`, so a subclass sees every byte in the `handle_` steps.
class sector_rt_stream : public filter_rt_stream {
public:
    /// The outcome of the last transfer.
    std::int32_t get_status() override { return status_; }
    void reset() override;

    std::int64_t get_read_pos() override { return to_outer(framed_read_pos()); }
    std::int32_t set_read_pos(std::int64_t pos) override;
    std::int32_t advance_read_pos(std::int64_t delta) override {
        return set_read_pos(get_read_pos() + delta);
    }
    std::int64_t read_space() override;
    transfer read(buffer bytes) override;
    /// Moves the read position.
    transfer read_at(std::int64_t pos, buffer bytes) override;
    transfer copy_to(rt_stream& destination, std::size_t count) override;

    std::int64_t get_write_pos() override { return to_outer(framed_write_pos()); }
    std::int32_t set_write_pos(std::int64_t pos) override;
    std::int32_t advance_write_pos(std::int64_t delta) override {
        return set_write_pos(get_write_pos() + delta);
    }
    std::int64_t write_space() override;
    transfer write(const_buffer bytes) override;
    /// Moves the write position.
    transfer write_at(std::int64_t pos, const_buffer bytes) override;
    transfer copy_from(rt_stream& source, std::size_t count) override;

    std::size_t framed_sector_size() const { return header_.size() + data_size_ + trailer_.size(); }
    std::size_t outer_sector_size() const { return caller_is_framed() ? framed_sector_size() : data_size_; }
    std::size_t inner_sector_size() const { return caller_is_framed() ? data_size_ : framed_sector_size(); }

protected:
    enum class framed_side { inner, caller };

    sector_rt_stream(rt_stream* inner, framed_side side, std::size_t header_size, std::size_t data_size,
                     std::size_t trailer_size);

    /// What frames each sector: zeros until a subclass changes them, which it may do between sectors.
    buffer header() { return header_; }
    buffer trailer() { return trailer_; }

    /// The positions on the framed side.
    std::int64_t framed_read_pos() { return framed_pos(read_pos_, inner().get_read_pos()); }
    std::int64_t framed_write_pos() { return framed_pos(write_pos_, inner().get_write_pos()); }

    // The steps of `read` (incoming) and `write` (outgoing). A header or trailer step gets what is left of
    // the caller's buffer and the offset within the header or trailer, and counts the framing bytes it got
    // past.
    virtual transfer handle_incoming_header(buffer rest, std::size_t offset) = 0;
    virtual transfer handle_incoming_data(buffer data) { return inner().read(data); }
    virtual transfer handle_incoming_trailer(buffer rest, std::size_t offset) = 0;
    virtual transfer handle_outgoing_header(const_buffer rest, std::size_t offset) = 0;
    virtual transfer handle_outgoing_data(const_buffer data) { return inner().write(data); }
    virtual transfer handle_outgoing_trailer(const_buffer rest, std::size_t offset) = 0;

private:
    template <typename Buffer>
    struct steps;
    template <typename Buffer>
    transfer run(const steps<Buffer>& step, std::int64_t& position, Buffer bytes);

    bool caller_is_framed() const { return side_ == framed_side::caller; }
    std::int64_t data_before(std::int64_t framed) const;
    std::int64_t framed_before(std::int64_t data) const;
    std::int64_t to_outer(std::int64_t framed) const {
        return caller_is_framed() ? framed : data_before(framed);
    }
    std::int64_t to_inner(std::int64_t outer) const;
    std::int64_t framed_pos(std::int64_t own, std::int64_t inner_pos) const;
    std::int64_t outer_space(std::int64_t framed, std::int64_t inner_space) const;

    framed_side side_;
    std::vector<std::uint8_t> header_;
    std::size_t data_size_;
    std::vector<std::uint8_t> trailer_;
    std::int64_t read_pos_ = 0;   ///< Framed.
    std::int64_t write_pos_ = 0;  ///< Framed.
    std::int32_t status_ = 0;
};

/// The caller reads and writes plain data; the inner stream holds framed sectors.
class sector_pad_rt_stream : public sector_rt_stream {
public:
    sector_pad_rt_stream(rt_stream* inner, std::size_t header_size, std::size_t data_size,
                         std::size_t trailer_size);

protected:
    transfer handle_incoming_header(buffer rest, std::size_t offset) override;
    transfer handle_incoming_trailer(buffer rest, std::size_t offset) override;
    transfer handle_outgoing_header(const_buffer rest, std::size_t offset) override;
    transfer handle_outgoing_trailer(const_buffer rest, std::size_t offset) override;

    /// The header or trailer bytes that the last incoming step read.
    const_buffer dropped() const { return dropped_; }

private:
    transfer drop(std::size_t count);

    std::vector<std::uint8_t> dropped_;
};

/// A pad stage whose reads fail with -1 at a header that does not begin with `pattern`.
class sector_pad_check_rt_stream : public sector_pad_rt_stream {
public:
    sector_pad_check_rt_stream(rt_stream* inner, std::size_t header_size, std::size_t data_size,
                               std::size_t trailer_size, const_buffer pattern);

protected:
    transfer handle_incoming_header(buffer rest, std::size_t offset) override;

private:
    std::vector<std::uint8_t> pattern_;
};

/// The caller reads and writes framed sectors; the inner stream holds plain data. A read begins no sector for
/// which the inner stream has no `read_space`.
class sector_strip_rt_stream : public sector_rt_stream {
public:
    sector_strip_rt_stream(rt_stream* inner, std::size_t header_size, std::size_t data_size,
                           std::size_t trailer_size);

protected:
    transfer handle_incoming_header(buffer rest, std::size_t offset) override;
    transfer handle_incoming_trailer(buffer rest, std::size_t offset) override;
    transfer handle_outgoing_header(const_buffer rest, std::size_t offset) override;
    transfer handle_outgoing_trailer(const_buffer rest, std::size_t offset) override;
};

/// A strip stage that shares the ownership of its source, and frames what is read with copies of two
/// templates.
class sector_stripper_rt_stream : public sector_strip_rt_stream {
public:
    sector_stripper_rt_stream(ref_ptr<rt_stream> source, const_buffer header_template, std::size_t data_size,
                              const_buffer trailer_template);

private:
    ref_ptr<rt_stream> source_;
};
