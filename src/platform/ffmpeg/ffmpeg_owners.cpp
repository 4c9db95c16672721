/*
 * Each deleter passes its object to the FFmpeg call that releases that kind. Calls that take a
 * pointer's address null only the by-value parameter, never the owner's own pointer.
 */
#include "platform/ffmpeg/ffmpeg_owners.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform::ffmpeg {

void CodecContextFree::operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
void CodecParametersFree::operator()(AVCodecParameters* parameters) const {
    avcodec_parameters_free(&parameters);
}
// An I/O context that the caller supplied is not freed here, so its own owner must outlive this
// one.
void FormatInputClose::operator()(AVFormatContext* context) const { avformat_close_input(&context); }
void IoContextFree::operator()(AVIOContext* context) const {
    // Freeing the context leaves its buffer allocated, and the field is unreadable afterwards, so
    // the buffer goes first.
    av_freep(&context->buffer);
    avio_context_free(&context);
}
void FrameFree::operator()(AVFrame* frame) const { av_frame_free(&frame); }
void BufferUnref::operator()(AVBufferRef* buffer) const { av_buffer_unref(&buffer); }
void PacketFree::operator()(AVPacket* packet) const { av_packet_free(&packet); }
void ScalerFree::operator()(SwsContext* context) const { sws_freeContext(context); }
void ResamplerFree::operator()(SwrContext* context) const { swr_free(&context); }
void FifoFree::operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
void MemoryFree::operator()(void* memory) const { av_free(memory); }

}  // namespace platform::ffmpeg
