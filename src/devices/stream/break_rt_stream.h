#pragma once

#include <cstdint>
#include <memory>

#include "storage/rtstream/filter_rt_stream.h"

class device_rt_stream;
class dvd_break_rt_stream;
class layer_brk_rt_stream;

namespace block_device {
class device;
}

/// Told by a `dvd_break_rt_stream` when the data reaches its break position.
class dvd_break_callback {
public:
    virtual ~dvd_break_callback() = default;
    virtual void break_dance(dvd_break_rt_stream& stage) = 0;
};

/// Told by a `layer_brk_rt_stream` when the data reaches the end of a disc's first layer. A master target
/// is one.
class layer_break_callback {
public:
    virtual ~layer_break_callback() = default;
    virtual void layer_break(layer_brk_rt_stream& stage) = 0;
};

/// Told by a `truncate_rt_stream` that its limit has been reached.
class endOfTransferCallBack {
public:
    virtual ~endOfTransferCallBack() = default;
    virtual void end_of_transfer() = 0;
};

/// The stage part of a break: `write_at`, `write` and `copy_from` that reach the break position are cut in
/// two there, and `on_break` runs between the parts. A callback's `QK_X` becomes the transfer's status, any
/// other exception -19024; the rest is then not written.
class break_split_rt_stream : public filter_rt_stream {
public:
    transfer write(const_buffer bytes) override;
    transfer write_at(std::int64_t pos, const_buffer bytes) override;
    transfer copy_from(rt_stream& source, std::size_t count) override;

protected:
    explicit break_split_rt_stream(rt_stream* inner) : filter_rt_stream(inner) {}

    /// 0 for none.
    virtual std::int64_t break_position() const = 0;
    virtual void on_break() = 0;

private:
    /// `pass(offset, count)` hands bytes offset to offset + count of the transfer to the inner stream.
    template <typename Pass>
    transfer split(std::int64_t pos, std::size_t count, Pass pass);
};

/// Calls a `dvd_break_callback` when the data reaches the break position.
class dvd_break_rt_stream : public break_split_rt_stream {
public:
    explicit dvd_break_rt_stream(dvd_break_callback* callback, rt_stream* inner = nullptr)
        : break_split_rt_stream(inner), callback_(callback) {}

    virtual void set_break_position(std::int64_t pos) { break_position_ = pos; }
    virtual std::int64_t get_break_position() { return break_position_; }

protected:
    std::int64_t break_position() const override { return break_position_; }
    void on_break() override;

private:
    std::int64_t break_position_ = 0;
    dvd_break_callback* callback_;
};

/// Calls a master target when the data reaches the end of the first layer. The layer break is kept for
/// others to read; the stage does not act on it.
class layer_brk_rt_stream : public break_split_rt_stream {
public:
    explicit layer_brk_rt_stream(layer_break_callback* callback, rt_stream* inner = nullptr)
        : break_split_rt_stream(inner), callback_(callback) {}

    virtual void set_break_position(std::int64_t pos) { break_position_ = pos; }
    virtual std::int64_t get_break_position() { return break_position_; }
    virtual void set_layer_break(std::int64_t value) { layer_break_ = value; }
    virtual std::int64_t get_layer_break() { return layer_break_; }

protected:
    std::int64_t break_position() const override { return break_position_; }
    void on_break() override;

private:
    std::int64_t break_position_ = 0;
    std::int64_t layer_break_ = 0;
    layer_break_callback* callback_;
};

/// Writes nothing beyond a limit (0 for none). The transfer that reaches it is cut there; then the
/// callback, when there is one, is told and the transfer answers -27208, else -19024. A transfer that
/// begins at or past the limit answers -19024 and writes nothing.
class truncate_rt_stream : public filter_rt_stream {
public:
    truncate_rt_stream(rt_stream* inner, endOfTransferCallBack* callback, std::int64_t limit)
        : filter_rt_stream(inner), limit_(limit), callback_(callback) {}

    transfer write(const_buffer bytes) override;
    transfer write_at(std::int64_t pos, const_buffer bytes) override;
    transfer copy_from(rt_stream& source, std::size_t count) override;

    virtual std::int64_t get_limit() { return limit_; }
    virtual void set_limit(std::int64_t limit) { limit_ = limit; }
    virtual void set_limit_notifier(endOfTransferCallBack* callback) { callback_ = callback; }
    virtual endOfTransferCallBack* get_limit_notifier() { return callback_; }

private:
    template <typename Pass>
    transfer truncate(std::int64_t pos, std::size_t count, Pass pass);

    std::int64_t limit_;
    endOfTransferCallBack* callback_;
};

/// The last stage of a recorder's chain: a truncation stage over its own stream of the drive, with no limit
/// and no callback until the recorder target sets them.
class dvdr_filter_rt_stream : public truncate_rt_stream {
public:
    explicit dvdr_filter_rt_stream(block_device::device& recorder);
    ~dvdr_filter_rt_stream() override;

    device_rt_stream& device_stream() { return *device_stream_; }

private:
    std::unique_ptr<device_rt_stream> device_stream_;
};
