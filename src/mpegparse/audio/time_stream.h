#pragma once

#include <cstdint>

class rt_stream;

/// Which frame stands for a time or an offset that falls between two.
enum class FrameRounding { Nearest, Up, Down };

/// Converts between the three coordinates of a stream of frames: seconds, frame index and byte offset.
/// Anything before the first frame gives frame 0.
class time_stream {
public:
    virtual ~time_stream() = default;

    virtual std::int32_t FrameAtTime(double time, FrameRounding rounding) const = 0;
    virtual double TimeOfFrame(std::int32_t frame) const = 0;
    virtual std::uint64_t ByteOfFrame(std::int32_t frame) const = 0;
    virtual std::int32_t FrameAtByte(std::uint64_t offset, FrameRounding rounding) const = 0;

    std::uint64_t ByteAtTime(double time, FrameRounding rounding) const {
        return ByteOfFrame(FrameAtTime(time, rounding));
    }
    double TimeAtByte(std::uint64_t offset, FrameRounding rounding) const {
        return TimeOfFrame(FrameAtByte(offset, rounding));
    }

protected:
    /// `source` is borrowed, and may be null.
    explicit time_stream(rt_stream* source) : source_(source) {}

    rt_stream* source() const { return source_; }

private:
    rt_stream* source_;
};

/// A stream whose frames are all equally long and equally far apart.
class frame_time_stream : public time_stream {
public:
    explicit frame_time_stream(rt_stream* source) : time_stream(source) {}

    std::int32_t FrameAtTime(double time, FrameRounding rounding) const override;
    double TimeOfFrame(std::int32_t frame) const override { return frame * frame_duration_ + time_origin_; }
    std::uint64_t ByteOfFrame(std::int32_t frame) const override {
        return std::int64_t{frame} * bytes_per_frame_ + byte_origin_;
    }
    std::int32_t FrameAtByte(std::uint64_t offset, FrameRounding rounding) const override;

    // Where and when frame 0 lies.
    std::uint64_t get_byte_origin() const { return byte_origin_; }
    void set_byte_origin(std::uint64_t offset) { byte_origin_ = offset; }
    double get_time_origin() const { return time_origin_; }
    void set_time_origin(double time) { time_origin_ = time; }

    /// From one frame to the next, with whatever lies between them.
    std::uint32_t get_bytes_per_frame() const { return bytes_per_frame_; }
    double get_frame_duration() const { return frame_duration_; }

protected:
    void set_bytes_per_frame(std::uint32_t bytes) { bytes_per_frame_ = bytes; }
    void set_frame_duration(double seconds) { frame_duration_ = seconds; }

private:
    std::uint64_t byte_origin_ = 0;
    std::uint32_t bytes_per_frame_ = 1;
    double time_origin_ = 0;
    double frame_duration_ = 1;
};

/// Rounds a position counted in frames, forgiving the last bits of a division that should have come out even.
std::int32_t RoundToFrame(double frames, FrameRounding rounding);
