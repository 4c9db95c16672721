/*
 * Provides a source and a decoder that need no files or codecs, so that tests can tell from a
 * sample's time and bytes which picture they got. The source makes its pictures in a loop on its
 * streaming thread and delivers each to its outputs, and the decoder hands them on in the same
 * call. The media type of the coded pictures ties the two together: the source's pins offer it,
 * and the decoder's input takes its subtype and its output offers RGB32 instead. Delivery blocks
 * for as long as a filter downstream holds the sample, and a failed delivery ends the stream.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "decoders/graph/format_block.h"
#include "decoders/graph/graph_error.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/media_control.h"
#include "decoders/graph/media_sample.h"
#include "decoders/graph/pin.h"
#include "decoders/graph/seeking_source.h"
#include "decoders/graph/streaming_filter.h"

namespace DirectShow::testing {

inline constexpr Guid kTestSource = Guid::Parse("{00000000-7E57-0000-0000-000000000001}");
inline constexpr Guid kTestDecoder = Guid::Parse("{00000000-7E57-0000-0000-000000000002}");

// Units of 100 ns: 10,000,000 of them make a second, and 25 * 400,000 is just that.
inline constexpr ReferenceTime kFrameTime = 400'000;  // 25 frames a second
inline constexpr std::int32_t kWidth = 4;
inline constexpr std::int32_t kHeight = 2;

/// An output that offers one type and takes only it.
class FixedTypeOutputPin : public Pin {
public:
    FixedTypeOutputPin(Filter& owner, MediaType type)
        : Pin(owner, u"Output", PinDirection::Output), type_(std::move(type)) {}
    std::vector<MediaType> MediaTypes() const override { return {type_}; }
    // Compares the whole type, format block included, so a type with the same subtype but another
    // size is refused.
    Status CheckMediaType(const MediaType& type) const override {
        return type == type_ ? kOk : kTypeNotAccepted;
    }

private:
    MediaType type_;
};

/// The coded pictures of the test source, which only the test decoder takes.
inline MediaType CodedVideoType() {
    // Only the subtype is changed. The format block still describes 32-bit pictures, which is why
    // the decoder can pass the bytes on as they are.
    auto type = MakeRGBVideoType(kWidth, kHeight, 32, kFrameTime);
    type.subtype = Subtypes::kMPEG2Video;
    return type;
}

/// Pushes `frames` pictures of 25 a second, each filled with its number, from the frame shown at its
/// start position (the last at or before it). Seekable in media time and frames, to absolute positions.
/// With several `outputs`, each picture goes to every one in turn, as a file's streams come down the one
/// thread that reads it.
class TestSource : public SeekingSource {
public:
    TestSource(MediaType type, std::int64_t frames, std::size_t outputs = 1)
        : SeekingSource(kTestSource, Positioning::AbsoluteOnly), frames_(frames), outputs_(outputs) {
        // The outputs become pins 0 to `outputs` - 1, the indexes that `Output` and `Stream` use,
        // so a subclass has to add its own pins after them.
        for (std::size_t output = 0; output < outputs; ++output)
            AddPin(std::make_unique<FixedTypeOutputPin>(*this, type));
    }
    // The streaming thread runs this class's `Stream` and uses its pins, so it must have ended
    // before the pins go and before the members are destroyed.
    ~TestSource() override {
        StopStreaming();
        RemoveAllPins();
    }

    // Throws `std::out_of_range` for an index without a pin.
    Pin& Output(std::size_t index = 0) const { return *Pins().at(index); }

    Status IsFormatSupported(const Guid& format) override {
        return format == TimeFormats::kMediaTime || format == TimeFormats::kFrame ? kOk : kFalse;
    }

    // Counted on the streaming thread and read from others, hence atomic.
    std::atomic<int> streams_started = 0;

protected:
    std::uint32_t Capabilities() const override {
        return kCanSeekAbsolute | kCanSeekForwards | kCanSeekBackwards | kCanGetDuration;
    }
    std::int64_t ToMediaTime(std::int64_t value, const Guid& format) const override {
        return format == TimeFormats::kFrame ? value * kFrameTime : value;
    }
    // Rounds down to the frame shown at that time: 500,000 gives frame 1, which began at 400,000.
    std::int64_t FromMediaTime(std::int64_t time, const Guid& format) const override {
        return format == TimeFormats::kFrame ? time / kFrameTime : time;
    }
    std::int64_t DurationIn(const Guid& format) const override {
        return FromMediaTime(frames_ * kFrameTime, format);
    }

    void Stream(std::stop_token stop) override {
        ++streams_started;
        // Read once, so a position that changes later has no effect on a loop already under way.
        const Positions positions = CurrentPositions();
        // A negative stop means that none is set. One beyond the last picture is cut to the length
        // of the stream.
        const ReferenceTime end =
            positions.stop >= 0 ? std::min(positions.stop, frames_ * kFrameTime) : frames_ * kFrameTime;
        // A start within a frame goes back to that frame's start, and the end is exclusive: with a
        // start of 500,000 and a stop of 1,200,000, frames 1 and 2 are sent.
        for (std::int64_t frame = positions.start / kFrameTime;
             frame * kFrameTime < end && !stop.stop_requested(); ++frame) {
            MediaSample sample(BitmapRowBytes(kWidth, 32) * kHeight);
            sample.SetActualDataLength(sample.GetSize());
            // The number is cut to a byte, so frame 256 is filled with 0 again.
            std::fill(sample.Data().begin(), sample.Data().end(), static_cast<std::uint8_t>(frame));
            sample.SetTime(frame * kFrameTime, (frame + 1) * kFrameTime);
            for (std::size_t output = 0; output < outputs_; ++output) {
                // One output that refuses a picture ends the stream for all of them, with no end
                // of stream sent.
                if (Output(output).Deliver(sample) != kOk) return;
            }
        }
        // A stream that was told to stop has not come to its end, so nothing downstream may be
        // told that it has.
        if (stop.stop_requested()) return;
        for (std::size_t output = 0; output < outputs_; ++output) Output(output).DeliverEndOfStream();
    }

private:
    const std::int64_t frames_;
    const std::size_t outputs_;  ///< The first pins; a subclass may add others.
};

/// Turns the coded pictures into RGB32 ones, unchanged.
class TestDecoder : public Filter {
public:
    TestDecoder() : Filter(kTestDecoder) {
        // The filter owns the pin; `output_` only points to it, for the input pin to deliver to.
        output_ = &AddPin(std::make_unique<OutputPin>(*this));
        AddPin(std::make_unique<InputPin>(*this));
    }
    ~TestDecoder() override { RemoveAllPins(); }

private:
    class InputPin : public Pin {
    public:
        explicit InputPin(TestDecoder& owner) : Pin(owner, u"In", PinDirection::Input), decoder_(owner) {}
        Status CheckMediaType(const MediaType& type) const override {
            return type.subtype == Subtypes::kMPEG2Video ? kOk : kTypeNotAccepted;
        }
        // Runs on the thread of the filter upstream and returns the status from downstream, so a
        // refusal there reaches the source and ends its loop.
        Status Receive(MediaSample& sample) override { return decoder_.output_->Deliver(sample); }
        Status EndOfStream() override { return decoder_.output_->DeliverEndOfStream(); }

    private:
        TestDecoder& decoder_;
    };
    class OutputPin : public Pin {
    public:
        explicit OutputPin(TestDecoder& owner) : Pin(owner, u"Out", PinDirection::Output) {}
        std::vector<MediaType> MediaTypes() const override {
            return {MakeRGBVideoType(kWidth, kHeight, 32, kFrameTime)};
        }
        // Takes RGB32 of any size, but no other depth; a grabber that insists on RGB24 cannot be
        // connected here.
        Status CheckMediaType(const MediaType& type) const override {
            return type.subtype == Subtypes::kRGB32 ? kOk : kTypeNotAccepted;
        }
    };

    Pin* output_ = nullptr;
};

}  // namespace DirectShow::testing
