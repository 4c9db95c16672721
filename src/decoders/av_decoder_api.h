#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "render/surfaces/window_system.h"

class WinPIPixmap;
class rt_stream;
struct MediaInfo;

namespace DirectShow {
struct MediaType;
}

/// One opened medium of a decoder: a file, a pair of a video and a separate audio file, or a stream that
/// the engine reads itself. A decoder factory makes it and the decoder front owns it, loads it once, and
/// unloads it before deleting it.
///
/// Every operation answers a status: 0 success, -1 failure or no, -99 not done by this decoder (which the
/// front takes as harmless where it can); some answer a failed graph status. Times are seconds.
class AVDecoderAPI {
public:
    using WindowHandle = WindowSystem::WindowHandle;
    /// The colour words of a subpicture's four pixel values: 0xRRGGBB, and the contrast 0 to 15 above.
    using ColorTable = std::array<std::uint32_t, 4>;
    /// Receives decoded sound on a streaming thread. What it throws ends the decoding and reaches the
    /// caller of the decoding operation.
    using AudioWriteCallback = void (*)(const std::uint8_t* bytes, std::size_t count, void* context);
    /// Hears how far a long operation has come; false asks it to stop.
    using ProgressCallback = bool (*)(void* context, std::int32_t done, std::int32_t total);

    static constexpr std::int32_t kOk = 0;
    static constexpr std::int32_t kFailed = -1;
    /// Loaded, but some stream of the medium has nowhere to go.
    static constexpr std::int32_t kLoadedInPart = 1;
    static constexpr std::int32_t kNotSupported = -99;

    /// What the video end of a graph is for.
    enum OpenMode : std::uint32_t {
        kOpenForPlayback = 1,  ///< Shown in a window, with overlays.
        kOpenForFrames = 2,    ///< Frames taken one at a time; 3 is the same.
        kOpenWithParam = 4,
    };

    /// The kind that `SetPosition` selects a stream of.
    enum StreamKind : std::uint32_t { kAudioStream = 0, kVideoStream = 1 };

    AVDecoderAPI() = default;
    AVDecoderAPI(const AVDecoderAPI&) = delete;
    AVDecoderAPI& operator=(const AVDecoderAPI&) = delete;
    virtual ~AVDecoderAPI() = default;

    // Loading. Paths are UTF-8.

    virtual std::int32_t Load(const std::string& path, std::uint32_t open_mode) = 0;
    /// The audio file replaces the video file's own sound, `audio_time_skew` seconds later.
    virtual std::int32_t LoadPair(const std::string& video_path, const std::string& audio_path,
                                  double audio_time_skew, std::uint32_t open_mode) = 0;
    virtual std::int32_t Unload() = 0;

    // The video window, a child of `parent`.

    virtual std::int32_t SetVideoWindow(WindowHandle& window, WindowHandle parent, std::int32_t left,
                                        std::int32_t top, std::int32_t width, std::int32_t height,
                                        bool visible) = 0;
    virtual std::int32_t SetVideoRect(std::int32_t left, std::int32_t top, std::int32_t width,
                                      std::int32_t height) = 0;
    virtual std::int32_t SetVisible(bool visible) = 0;
    virtual std::int32_t SetAudioWindow(WindowHandle& window, WindowHandle parent) = 0;

    // Playback.

    virtual std::int32_t Run(bool hidden) = 0;
    virtual std::int32_t Pause() = 0;
    virtual std::int32_t Stop(bool rewind) = 0;
    virtual std::int32_t FastForward(std::uint32_t rate) = 0;
    virtual std::int32_t Rewind(std::uint32_t rate) = 0;
    virtual std::int32_t IsDone() = 0;
    virtual std::int32_t IsRunning() = 0;
    virtual std::int32_t IsPaused() = 0;
    virtual std::int32_t HasVideo() = 0;
    virtual std::int32_t HasAudio() = 0;
    virtual std::int32_t GetVideoSize(std::int32_t* width, std::int32_t* height) = 0;
    /// Either pointer may be null.
    virtual std::int32_t GetLength(std::int64_t* frames, double* seconds) = 0;

    // Positions.

    virtual std::int32_t Seek(double seconds) = 0;
    virtual std::int32_t SeekFrame(std::int64_t frame) = 0;
    virtual std::int32_t SeekBytePosition(std::int64_t offset) = 0;
    virtual std::int32_t SetAudioTimeSkew(double seconds) = 0;
    virtual std::int32_t GetPosition(double& seconds) = 0;
    virtual std::int32_t GetFramePosition(std::int64_t& frame) = 0;
    virtual std::int32_t GetBytePosition(std::int64_t& offset) = 0;

    /// The frame at `seconds` (negative: where the medium stands) as a packed DIB: a bitmap header, then
    /// the rows. With an empty `buffer` it tells the size that the frame needs, moves to `seconds`, and
    /// answers 1.
    virtual std::int32_t GetCurrentImage(double seconds, std::int32_t* size,
                                         std::span<std::uint8_t> buffer) = 0;
    /// `size` must be the record's own.
    virtual std::int32_t GetMediaInfo(std::uint32_t size, MediaInfo* record) = 0;

    // Overlays on the video.

    virtual std::int32_t ConfigureSubpictureRenderer(bool first, bool second) = 0;
    /// `pixmap` holds colour indices 0 to 3, 8 bits a pixel.
    virtual std::int32_t SetSubpicture(const WinPIPixmap* pixmap, std::int32_t top, std::int32_t left,
                                       const ColorTable& colours) = 0;
    virtual std::int32_t SetHighlight(std::int32_t top, std::int32_t left, std::int32_t width,
                                      std::int32_t height, const ColorTable& colours) = 0;

    /// Chooses the stream of a kind that is decoded: `index` is its number among the medium's video and
    /// audio streams (from 1), or 0 for the kind's first.
    virtual std::int32_t SetPosition(std::uint32_t kind, const std::uint32_t* index, bool exact) = 0;
    /// The same, by the stream's id in an MPEG container and its sub-stream id (-1 when it has none), as
    /// the engine's own index of the file names it.
    virtual std::int32_t SelectContainerStream(std::uint32_t kind, std::int32_t stream_id,
                                               std::int32_t sub_stream_id) = 0;
    virtual std::int32_t DisableVideo() = 0;
    virtual std::int32_t DisableAudio() = 0;

    // Sound as PCM, handed to `write` on a streaming thread while the caller waits.

    virtual std::int32_t DecodeAllAudio(std::uint8_t channels, std::uint32_t sample_rate,
                                        std::uint8_t bits_per_sample, AudioWriteCallback write,
                                        void* write_context, ProgressCallback progress,
                                        void* progress_context) = 0;
    virtual std::int32_t DecodeAudio(std::uint8_t channels, std::uint32_t sample_rate,
                                     std::uint8_t bits_per_sample, double start, double end,
                                     AudioWriteCallback write, void* write_context, ProgressCallback progress,
                                     void* progress_context) = 0;

    /// An MPEG stream read through `source`, which must outlive the load. A null `type` announces a plain
    /// stream.
    virtual std::int32_t LoadStream(rt_stream& source, const DirectShow::MediaType* type,
                                    std::uint32_t open_mode) = 0;
    /// Writes the video and the audio of a recorded-TV file into the two targets, as they are, and gives
    /// the start and length of each.
    virtual std::int32_t LoadGraph(const std::string& path, rt_stream& video_target, rt_stream& audio_target,
                                   double* video_start, double* video_duration, double* audio_start,
                                   double* audio_duration, ProgressCallback progress, void* context) = 0;

    virtual void SetParam(std::uint32_t param) = 0;
    virtual std::uint32_t SetFrameHint(std::uint32_t first, std::uint32_t second) = 0;
    /// Alpha from 0, transparent, to 1, opaque.
    virtual std::int32_t SetStreamAlpha(std::uint32_t stream, float alpha) = 0;
};
