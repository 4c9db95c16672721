/*
 * Checks the script check-ffmpeg-owners, which keeps the freeing of FFmpeg objects in
 * platform/ffmpeg/ffmpeg_owners.cpp and the FFmpeg error codes in platform/ffmpeg/errors.cpp. The
 * engine must pass, and planted lines show what is refused elsewhere and, with an empty complaint,
 * what is allowed.
 */
#include <gmock/gmock.h>

#include "scripts/source_check.h"

namespace test {
namespace {

TEST(CheckFfmpegOwners, PassesTheEngine) { ExpectPassesTheEngine("check-ffmpeg-owners"); }

TEST(CheckFfmpegOwners, RefusesAnObjectFreedByHandOrAnErrorCodeReadOutsideItsHome) {
    // Holds no file name, so it fits cases from different folders; the first case of each kind
    // spells out the file and line instead.
    constexpr char kFreed[] =
        "frees an FFmpeg object by hand, which an owner of platform/ffmpeg/ffmpeg_owners.h does";
    constexpr char kCode[] =
        "reads or makes an FFmpeg error code, which platform/ffmpeg/errors.cpp alone does";
    // A call is found even with a space before the bracket, as in av_free (buffer), but not at the
    // end of a longer name such as supports_buffer_underrun_free. av_packet_unref passes: it drops
    // the packet's data and leaves the packet itself allocated. Comments and string literals may
    // name the functions and codes.
    const Planted cases[] = {
        {"platform/media/a.cpp", "~Library() { av_frame_free(&frame); }",
         "platform/media/a.cpp:2: frees an FFmpeg object by hand"},
        {"platform/media/a.cpp", "avcodec_free_context(&codec);", kFreed},
        {"platform/media/a.cpp", "if (io_ != nullptr) av_freep(&io_->buffer);", kFreed},
        {"platform/media/a.cpp", "av_free (buffer);", kFreed},
        {"platform/media/a.cpp", "avformat_close_input(&format_);", kFreed},
        {"platform/media/a.cpp", "sws_freeContext(context);", kFreed},
        {"platform/encoding/a.cpp", "swr_free(&to_16_bits);", kFreed},
        {"platform/media/a.cpp", "avio_context_free(&io_);", kFreed},
        {"platform/media/a.cpp", "if (result == AVERROR(EAGAIN)) return MediaStatus::Failed;",
         "platform/media/a.cpp:2: reads or makes an FFmpeg error code"},
        {"platform/encoding/a.cpp", "case AVERROR_EOF: return MediaStatus::EndOfStream;", kCode},
        {"platform/media/a.h", "return AVERROR_INVALIDDATA;", kCode},
        {"platform/ffmpeg/ffmpeg_owners.cpp",
         "void FrameFree::operator()(AVFrame* f) const { av_frame_free(&f); }", ""},
        {"platform/ffmpeg/errors.cpp", "{AVERROR(EIO), MediaStatus::ReadFailed},", ""},
        {"platform/media/a.cpp", "av_packet_unref(read);", ""},
        {"platform/media/a.cpp", "const ffmpeg::Frame frame(av_frame_alloc());", ""},
        {"output/a.cpp", "erase_now(supports_buffer_underrun_free(*features_));", ""},
        {"platform/media/a.cpp",
         "// The demuxer is closed before av_freep takes the buffer, as AVERROR_EOF ends it.", ""},
        {"platform/media/a.cpp", "Log(\"av_frame_free(frame) gave AVERROR_EOF\");", ""},
    };
    ExpectVerdictsOnPlanted("check-ffmpeg-owners", cases);
}

}  // namespace
}  // namespace test
