#include "platform/ffmpeg/ffmpeg_owners.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform::encoding {

void CodecContextFree::operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
void FrameFree::operator()(AVFrame* frame) const { av_frame_free(&frame); }
void PacketFree::operator()(AVPacket* packet) const { av_packet_free(&packet); }
void ScalerFree::operator()(SwsContext* context) const { sws_freeContext(context); }
void ResamplerFree::operator()(SwrContext* context) const { swr_free(&context); }
void FifoFree::operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }

}  // namespace platform::encoding
