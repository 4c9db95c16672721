#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// The format of a file or of a stream in it. The high 16 bits tell video, audio and pictures apart.
enum class MediaKindCode : std::uint32_t {
    None = 0,
    Unknown = 2,

    Video = 0x10000,  ///< Of a format that was not identified.
    AVI,
    QuickTime,
    MPEG1Video,
    MPEG1System,
    VideoCD,
    MPEG2Video,
    MPEG2Program,
    MPEG2Transport,
    DV = 0x1000A,
    WindowsMediaVideo,

    Audio = 0x20000,  ///< Of a format that was not identified.
    WAVE,
    PCM,
    MPEG1Audio,
    MPEG2Audio,
    AC3,
    WindowsMediaAudio,

    Picture = 0x40000,  ///< Of a format that only the platform's demuxers read.
    BMP,                ///< A picture that came from memory, too.
    PSD,
    JPEG,
    TGA,
    PNG,
    TIFF,
    GIF,
    PICT,
};

struct VideoFormatInfo {
    std::int32_t streamNumber = 0;  ///< From 1.
    MediaKindCode kind = MediaKindCode::None;
    std::int32_t width = 0;
    std::int32_t height = 0;
    double frameDuration = 0.0;  ///< Seconds.
    std::uint32_t bitRate = 0;   ///< Bits per second.
    double frameRate = 0.0;      ///< 0 when it is not known.
    std::uint32_t pictureAspect =
        0;  ///< Across in the high 16 bits, down in the low; 0 when it is not known.
    /// In an MPEG program stream the PES stream id and, under private stream 1, the sub-stream id; in a
    /// transport stream the PID. Else -1.
    std::int32_t containerStreamId = -1;
    std::int32_t containerSubStreamId = -1;
};

struct AudioFormatInfo {
    std::int32_t streamNumber = 0;  ///< From 1.
    MediaKindCode kind = MediaKindCode::None;
    std::uint32_t channels = 0;
    std::uint32_t sampleRate = 0;  ///< Hz.
    std::uint32_t bitsPerSample = 0;
    std::uint32_t bitRate = 0;  ///< Bits per second.
    double duration = 0.0;      ///< Seconds, as the container states it; 0 when it states none.
};

/// A picture or one of its layers, and where it lies on the canvas.
struct StillImageInfo {
    std::uint32_t index = 0;  ///< From 1.
    std::string name;
    std::u16string wideName;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t depth = 0;  ///< Bits per pixel.
};

/// What a decoder has found in a file.
struct MediaInfo {
    MediaKindCode kind = MediaKindCode::None;
    std::int64_t imageCount = 0;  ///< The frames of a movie, or the layers of a picture.
    double duration = 0.0;        ///< Seconds.

    // These three are given for pictures only.
    std::uint64_t fileSize = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    std::vector<VideoFormatInfo> video;
    std::vector<AudioFormatInfo> audio;
    std::vector<StillImageInfo> stills;
    /// Why the layers of a layered picture were not read, in a sentence of its own such as "It is cut short":
    /// it is then shown flat, if at all. Empty when they were read, or when the picture has none.
    std::string layersUnread;
};
