#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "core/util/ref_ptr.h"
#include "surfaces/window_system.h"

class AVWindow;
class Tickler;
class WinPIPixmap;
class rt_stream;
struct MediaInfo;

namespace DirectShow {
struct MediaType;
}

/// One media file or stream opened by a decoder that a `DecoderFactory` made, for the decoder front that
/// asked for it and owns it.
///
/// Each operation answers a status: `kOk`, `kNotSupported` when this decoder does not do it (which the
/// front mostly tolerates), or another value for a failure. Times are seconds, positions in frames or
/// bytes where the name says so.
class AVDecoderAPI {
public:
    using Status = std::int32_t;
    static constexpr Status kOk = 0;
    static constexpr Status kFailed = -1;
    static constexpr Status kNotSupported = -99;
    /// A pair loaded so that the front opens the two files apart; from `LoadStream`, usable but not
    /// preferred.
    static constexpr Status kPartly = 1;
    /// From `Load`: a movie whose referenced files are missing.
    static constexpr Status kMissingReferences = -2;

    enum class OpenMode : std::uint32_t { Playback = 1, Frames = 2, WithParam = 4 };
    enum class StreamKind : std::uint32_t { Audio = 0, Video = 1 };

    /// Four colour words of a subpicture or highlight, each three colour bytes and a contrast of 0 to 15.
    using ColorTable = std::array<std::uint32_t, 4>;

    /// Receives PCM as it is decoded, on whichever thread decodes it.
    using AudioWriter = std::function<void(std::span<const std::uint8_t> pcm)>;
    /// Answers whether to go on.
    using ProgressCallback = std::function<bool(const Tickler* tickler, double done, double total)>;

    /// Where the streams of a demultiplexed recording begin in it, and how long they last.
    struct StreamTimes {
        double videoStart = 0.0;
        double videoDuration = 0.0;
        double audioStart = 0.0;
        double audioDuration = 0.0;
    };

    virtual ~AVDecoderAPI() = default;

    // Opening.

    virtual Status Load(const std::string& path, OpenMode mode) = 0;
    /// `kOk` when this one decoder took both files.
    virtual Status LoadPair(const std::string& video, const std::string& audio, double audio_time_skew,
                            OpenMode mode) = 0;
    virtual Status Unload() = 0;
    virtual Status LoadStream(ref_ptr<rt_stream> source, const DirectShow::MediaType* type, int flags) = 0;
    /// Demultiplexes a recording into the two streams. The graph's failure 0x8004022B is thrown, not
    /// answered.
    virtual Status LoadGraph(const std::string& path, rt_stream* video, rt_stream* audio, StreamTimes& times,
                             const ProgressCallback& progress, const Tickler* tickler) = 0;
    /// Demultiplexes a recording into its video and its sound tracks, one target for each track in the
    /// recording's order; a null target leaves its track out. `times` has an entry for each track, whose
    /// video fields are the same in all; with no track, one entry tells the video's alone.
    virtual Status LoadGraphTracks(const std::string& path, rt_stream* video,
                                   std::span<rt_stream* const> audio, std::span<StreamTimes> times,
                                   const ProgressCallback& progress, const Tickler* tickler) = 0;
    virtual void SetParam(std::uint32_t param) = 0;
    virtual Status SetFrameHint(std::uint32_t first, std::uint32_t second) = 0;

    // Windows.

    /// Writes the video window, a child of the host's `parent`, which the front then shows, hides and
    /// repaints.
    virtual Status SetVideoWindow(AVWindow*& window, WindowSystem::WindowHandle parent, std::int32_t left,
                                  std::int32_t top, std::int32_t width, std::int32_t height,
                                  bool visible) = 0;
    virtual Status SetVideoRect(std::int32_t left, std::int32_t top, std::int32_t width,
                                std::int32_t height) = 0;
    virtual Status SetVisible(bool visible) = 0;
    /// `kNotSupported` when the decoder has no such window.
    virtual Status SetAudioWindow(AVWindow*& window, WindowSystem::WindowHandle parent) = 0;

    // Playback.

    virtual Status Run(bool hidden) = 0;
    virtual Status Pause() = 0;
    virtual Status Stop(bool rewind) = 0;
    virtual Status FastForward(std::uint32_t rate) = 0;
    virtual Status Rewind(std::uint32_t rate) = 0;
    /// `kOk` when playback has ended; `kNotSupported` when the decoder cannot tell.
    virtual Status IsDone() = 0;
    virtual Status IsRunning() = 0;
    /// `kOk` once a pause has taken effect.
    virtual Status IsPaused() = 0;
    virtual Status HasVideo() = 0;
    virtual Status HasAudio() = 0;

    // Facts and positions.

    virtual Status GetVideoSize(std::int32_t& width, std::int32_t& height) = 0;
    virtual Status GetLength(std::int64_t& frames, double& seconds) = 0;
    virtual Status GetMediaInfo(MediaInfo& record) = 0;
    virtual Status Seek(double time) = 0;
    virtual Status SeekFrame(std::int64_t frame) = 0;
    /// Accepted only while stopped.
    virtual Status SeekBytePosition(std::int64_t offset) = 0;
    virtual Status SetAudioTimeSkew(double skew) = 0;
    virtual Status GetPosition(double& time) = 0;
    virtual Status GetFramePosition(std::int64_t& frame) = 0;
    virtual Status GetBytePosition(std::int64_t& offset) = 0;
    /// Selects the stream of the kind by its number; none selects the kind's first.
    virtual Status SetPosition(StreamKind kind, const std::uint32_t* stream, bool exact) = 0;
    /// Selects the stream of the kind by its id in an MPEG container and its sub-stream id (-1 when it has
    /// none), as the engine's own index of the file names it.
    virtual Status SelectContainerStream(StreamKind kind, std::int32_t stream_id,
                                         std::int32_t sub_stream_id) = 0;

    // Decoding.

    /// The frame at `time`, or the one reached for -1.0, as a packed device-independent bitmap. With an
    /// empty buffer only `size` is set, to the bytes that it needs.
    virtual Status GetCurrentImage(double time, std::int32_t& size, std::span<std::uint8_t> buffer) = 0;
    virtual Status DisableVideo() = 0;
    virtual Status DisableAudio() = 0;
    /// The whole sound, as `DecodeAudio` gives a range; failures of the graph are thrown.
    virtual Status DecodeAllAudio(std::uint8_t channels, std::uint32_t sample_rate,
                                  std::uint8_t bits_per_sample, const AudioWriter& write,
                                  const ProgressCallback& progress, const Tickler* tickler) = 0;
    /// `kNotSupported` when the decoder cannot decode a range.
    virtual Status DecodeAudio(std::uint8_t channels, std::uint32_t sample_rate, std::uint8_t bits_per_sample,
                               double start, double end, const AudioWriter& write,
                               const ProgressCallback& progress, const Tickler* tickler) = 0;

    // Overlays.

    virtual Status ConfigureSubpictureRenderer(bool first, bool second) = 0;
    virtual Status SetSubpicture(const WinPIPixmap* picture, std::int32_t top, std::int32_t left,
                                 const ColorTable& colors) = 0;
    virtual Status SetHighlight(std::int32_t top, std::int32_t left, std::int32_t width, std::int32_t height,
                                const ColorTable& colors) = 0;
    /// The mixing alpha of one input of the video mixing renderer.
    virtual Status SetStreamAlpha(std::uint32_t stream, float alpha) = 0;
};
