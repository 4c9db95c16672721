#pragma once

#include <cstdint>
#include <memory>

// Owners of FFmpeg's objects, for every source of platform/ that uses the libraries: nothing else frees
// them. FFmpeg's headers stay in the .cpp files.

struct AVAudioFifo;
struct AVBufferRef;
struct AVCodecContext;
struct AVCodecParameters;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct SwrContext;
struct SwsContext;

namespace platform::ffmpeg {

struct CodecContextFree {
    void operator()(AVCodecContext* context) const;
};
struct CodecParametersFree {
    void operator()(AVCodecParameters* parameters) const;
};
/// Closes a demuxer opened on a container, and frees its context.
struct FormatInputClose {
    void operator()(AVFormatContext* context) const;
};
/// Frees an I/O context made over callbacks of ours, with the buffer that it holds at the time, which
/// the library may have replaced with one of its own.
struct IoContextFree {
    void operator()(AVIOContext* context) const;
};
struct FrameFree {
    void operator()(AVFrame* frame) const;
};
/// Drops one reference of a buffer, which the library frees with its last.
struct BufferUnref {
    void operator()(AVBufferRef* buffer) const;
};
struct PacketFree {
    void operator()(AVPacket* packet) const;
};
struct ScalerFree {
    void operator()(SwsContext* context) const;
};
struct ResamplerFree {
    void operator()(SwrContext* context) const;
};
struct FifoFree {
    void operator()(AVAudioFifo* fifo) const;
};
/// Memory that the libraries' allocator gave.
struct MemoryFree {
    void operator()(void* memory) const;
};

using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFree>;
using CodecParameters = std::unique_ptr<AVCodecParameters, CodecParametersFree>;
using FormatInput = std::unique_ptr<AVFormatContext, FormatInputClose>;
using IoContext = std::unique_ptr<AVIOContext, IoContextFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;
using Buffer = std::unique_ptr<AVBufferRef, BufferUnref>;
using Scaler = std::unique_ptr<SwsContext, ScalerFree>;
using Resampler = std::unique_ptr<SwrContext, ResamplerFree>;
using Fifo = std::unique_ptr<AVAudioFifo, FifoFree>;
using Memory = std::unique_ptr<std::uint8_t, MemoryFree>;

}  // namespace platform::ffmpeg
