#pragma once

// A container opened over a `MediaInput`: the library's demuxer reads it through an I/O context of our own,
// and opens nothing else.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/ffmpeg/ffmpeg_owners.h"
#include "platform/media/status.h"

namespace platform::media {

class MediaInput;

// The library's name of an MPEG transport stream.
inline constexpr std::string_view kTransportStream = "mpegts";

bool IsOneOf(std::string_view name, std::span<const std::string_view> names);

// What a demuxer's I/O context reads through: one `MediaInput` at a position of its own.
struct InputCursor {
    std::shared_ptr<MediaInput> input;
    std::int64_t position = 0;
};

// One opened container: the I/O context over the input, and the library's demuxer on it.
class FormatInput {
public:
    FormatInput(const FormatInput&) = delete;
    FormatInput& operator=(const FormatInput&) = delete;

    static MediaStatus Open(std::shared_ptr<MediaInput> input, std::unique_ptr<FormatInput>& opened);

    AVFormatContext* Format() const { return format_.get(); }
    /// The library's buffer keeps the bytes that it has read, and its position; they stay true of the
    /// same bytes through another input.
    void ReadFrom(std::shared_ptr<MediaInput> input);

private:
    explicit FormatInput(std::shared_ptr<MediaInput> input);

    MediaStatus OpenFormat();

    InputCursor cursor_;
    // The demuxer reads through the I/O context, so it is closed first.
    ffmpeg::IoContext io_;
    ffmpeg::FormatInput format_;
};

}  // namespace platform::media
