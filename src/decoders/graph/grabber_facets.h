#pragma once

#include <cstdint>

#include "decoders/graph/media_type.h"
#include "decoders/graph/status.h"

namespace DirectShow {

class MediaSample;

/// Hears each sample that passes a grabber, on the streaming thread.
class ISampleGrabberCB {
public:
    virtual ~ISampleGrabberCB() = default;

    /// `time` is the sample's start in seconds.
    virtual Status SampleCB(double time, MediaSample& sample) = 0;
    virtual Status BufferCB(double time, std::uint8_t* buffer, std::int32_t length) = 0;
};

/// A filter that passes samples on unchanged, takes only the type it is given, and can keep or hand on
/// each sample.
class ISampleGrabber {
public:
    enum class CallbackKind : std::int32_t { Sample = 0, Buffer = 1 };

    virtual ~ISampleGrabber() = default;

    /// Stop the stream after one sample.
    virtual Status SetOneShot(bool one_shot) = 0;
    /// The type its input takes: a null GUID in it stands for any.
    virtual Status SetMediaType(const MediaType& type) = 0;
    /// `kNotConnected` before the input is connected.
    virtual Status GetConnectedMediaType(MediaType& type) = 0;
    /// Keep a copy of the latest sample.
    virtual Status SetBufferSamples(bool buffer) = 0;
    /// With no `buffer`, the size of the copy; else the copy, when `size` is big enough.
    virtual Status GetCurrentBuffer(std::int32_t& size, std::uint8_t* buffer) = 0;
    /// The callback is borrowed; null removes it. `kind` chooses which of its calls it hears.
    virtual Status SetCallback(ISampleGrabberCB* callback, CallbackKind kind) = 0;
};

}  // namespace DirectShow
