#include "platform/media/format_input.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "platform/ffmpeg/errors.h"
#include "platform/media/container_streams.h"
#include "platform/media/library.h"
#include "platform/media/media_input.h"
#include "platform/media/transport_stream.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace platform::media {
namespace {

// Large enough that a demuxer rarely asks twice for one packet, small enough to cost nothing per medium.
constexpr int kInputBufferBytes = 64 * 1024;

// Formats that read other files, patterns, devices or the network by what a medium says, or that only
// describe such inputs: a medium is read for its own bytes and no others.
constexpr std::array<std::string_view, 13> kRefusedFormats{
    "concat", "dash", "ffmetadata",         "hls",      "image2", "imf", "lavfi", "rtp", "rtsp",
    "sdp",    "tee",  "webm_dash_manifest", "applehttp"};

int ReadInput(void* opaque, std::uint8_t* buffer, int size) {
    auto& cursor = *static_cast<InputCursor*>(opaque);
    if (size <= 0) return 0;
    if (cursor.input == nullptr) return ffmpeg::ErrorOf(MediaStatus::ReadFailed);
    const Result<std::size_t> read =
        cursor.input->ReadAt(cursor.position, {buffer, static_cast<std::size_t>(size)});
    if (read.error != 0) return ffmpeg::ErrorOf(MediaStatus::ReadFailed);
    if (read.value == 0) return ffmpeg::ErrorOf(MediaStatus::EndOfStream);
    cursor.position += static_cast<std::int64_t>(read.value);
    return static_cast<int>(read.value);
}

std::int64_t SeekInput(void* opaque, std::int64_t offset, int whence) {
    auto& cursor = *static_cast<InputCursor*>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (cursor.input == nullptr) return ffmpeg::ErrorOf(MediaStatus::ReadFailed);
    const std::int64_t size = cursor.input->Size();
    if (whence == AVSEEK_SIZE) return size >= 0 ? size : ffmpeg::ErrorOf(MediaStatus::Unsupported);
    std::int64_t target = 0;
    switch (whence) {
        case SEEK_SET: target = offset; break;
        case SEEK_CUR: target = cursor.position + offset; break;
        case SEEK_END:
            if (size < 0) return ffmpeg::ErrorOf(MediaStatus::Unsupported);
            target = size + offset;
            break;
        default: return ffmpeg::ErrorOf(MediaStatus::InvalidData);
    }
    if (target < 0) return ffmpeg::ErrorOf(MediaStatus::InvalidData);
    cursor.position = target;
    return target;
}

int RefuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return ffmpeg::ErrorOf(MediaStatus::Unsupported);
}

}  // namespace

bool IsOneOf(std::string_view name, std::span<const std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

MediaStatus FormatInput::Open(std::shared_ptr<MediaInput> input, std::unique_ptr<FormatInput>& opened) {
    std::unique_ptr<FormatInput> container(new FormatInput(std::move(input)));
    const MediaStatus status = container->OpenFormat();
    if (status == MediaStatus::Ok) opened = std::move(container);
    return status;
}

void FormatInput::ReadFrom(std::shared_ptr<MediaInput> input) { cursor_.input = std::move(input); }

FormatInput::FormatInput(std::shared_ptr<MediaInput> input) : cursor_{std::move(input), 0} {}

MediaStatus FormatInput::OpenFormat() {
    ffmpeg::Memory buffer(static_cast<std::uint8_t*>(av_malloc(kInputBufferBytes)));
    if (buffer == nullptr) return MediaStatus::OutOfMemory;
    io_.reset(
        avio_alloc_context(buffer.get(), kInputBufferBytes, 0, &cursor_, ReadInput, nullptr, SeekInput));
    if (io_ == nullptr) return MediaStatus::OutOfMemory;
    // The I/O context frees its buffer from now on.
    static_cast<void>(buffer.release());
    const AVInputFormat* format = nullptr;
    const int probed = av_probe_input_buffer2(io_.get(), &format, "", nullptr, 0, 0);
    if (probed < 0 || format == nullptr) {
        return StatusOfError(probed) == MediaStatus::ReadFailed ? MediaStatus::ReadFailed
                                                                : MediaStatus::NotRecognised;
    }
    // A transport stream whose first PES header is damaged can pass the library's probe for the pictures
    // that it carries, which are then read with the packets' headers and without its other streams: its own
    // tables say what it is.
    if (format->name != kTransportStream && WalkTransportStream(*cursor_.input)) {
        format = av_find_input_format(kTransportStream.data());
        if (format == nullptr) return MediaStatus::Unsupported;
    }
    if (IsOneOf(format->name, kRefusedFormats) || (format->flags & AVFMT_NOFILE) != 0) {
        return MediaStatus::Unsupported;
    }

    AVFormatContext* context = avformat_alloc_context();
    if (context == nullptr) return MediaStatus::OutOfMemory;
    context->pb = io_.get();
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    context->io_open = RefuseOpen;
    // No protocol has this name, so a demuxer that opens a nested input by URL opens nothing.
    context->protocol_whitelist = av_strdup("none");
    // On failure the library frees the context.
    const int opened = avformat_open_input(&context, "", format, nullptr);
    if (opened < 0) return StatusOfError(opened);
    format_.reset(context);
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        if (HasDamagedIndex(*context, *context->streams[i])) context->streams[i]->discard = AVDISCARD_ALL;
    }
    return MediaStatus::Ok;
}

}  // namespace platform::media
