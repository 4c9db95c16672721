#pragma once

// What the media layer's sources share of FFmpeg's libraries. FFmpeg's own headers stay in the sources.

#include <cstdint>
#include <optional>
#include <utility>

#include "platform/ffmpeg/errors.h"
#include "platform/ffmpeg/ffmpeg_owners.h"
#include "platform/media/packet.h"
#include "platform/media/picture.h"
#include "platform/media/status.h"
#include "platform/media/stream_facts.h"

extern "C" {
struct AVCodecContext;
struct AVCodecParameters;
struct AVFrame;
struct AVPacket;
}

namespace platform::media {

using ffmpeg::StatusOfError;

/// A stream's time base, and the container's start, by which packet times become seconds and back.
struct StreamClock {
    std::int32_t numerator = 1;
    std::int32_t denominator = 1;
    double start = 0.0;

    /// A time, counted from the container's start; empty for the libraries' "no time".
    std::optional<double> Seconds(std::int64_t ticks) const;
    std::int64_t Ticks(const std::optional<double>& seconds) const;
    /// A length of time, which the start does not move.
    double SpanSeconds(std::int64_t ticks) const;
    std::int64_t SpanTicks(double seconds) const;
};

class CodecParameters {
public:
    CodecParameters(const AVCodecParameters& parameters, const StreamClock& clock);

    const AVCodecParameters& Get() const { return *parameters_; }
    const StreamClock& Clock() const { return clock_; }

private:
    ffmpeg::CodecParameters parameters_;
    StreamClock clock_;
};

class PacketExtras {
public:
    /// Keeps the properties and side data of `packet`, not its bytes.
    explicit PacketExtras(const AVPacket& packet);

    const AVPacket& Get() const { return *properties_; }

private:
    ffmpeg::Packet properties_;
};

/// Takes the bytes of a packet that the library read, with its reference of their buffer: the packet keeps
/// none. Copies them only when the library gave them no buffer.
PacketBytes TakeLibraryBytes(AVPacket& packet);

struct Picture::Frame {
    explicit Frame(ffmpeg::Frame owned) : frame(std::move(owned)) {}

    ffmpeg::Frame frame;
};

/// A packet of the libraries with a reference of `packet`'s bytes, not a copy, and its times in `clock`'s
/// ticks; null when memory runs out.
ffmpeg::Packet MakeLibraryPacket(const Packet& packet, const StreamClock& clock);

/// Opens a decoder for a stream of `kind` into `context` and gives the stream's clock. `threads` 0 lets the
/// library choose, 1 keeps decoding on the caller's thread.
MediaStatus OpenCodec(const StreamFacts& stream, StreamKind kind, int threads, ffmpeg::CodecContext& context,
                      StreamClock& clock);
/// Sends a packet, or with null the end of the packets.
MediaStatus SendToCodec(AVCodecContext* context, const Packet* packet, const StreamClock& clock);

/// Takes the decoded frame out of `frame` and wraps it as a picture.
void TakePicture(AVFrame* frame, const StreamClock& clock, Picture& picture);

}  // namespace platform::media
