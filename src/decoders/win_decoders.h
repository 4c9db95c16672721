#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "decoders/av_decoders.h"
#include "decoders/factory/av_decoder_api.h"
#include "decoders/factory/event_registry.h"
#include "platform/file_system.h"

class CWinImageDecoder;
class WinPIPixmap;

namespace DidedSurface {
class BaseSurface;
}
class DecoderFactory;

/// The platform's decoders: the front over every registered decoder factory and the still decoder.
///
/// A front holds one loaded medium at a time (a video decoder, an audio decoder beside it, or a still
/// decoder). The facts of a file are cached for that file alone: asking about another file opens
/// temporary decoders and leaves what is loaded alone.
class CWinDecoders : public CAVDecoders, public PIEventHandler {
public:
    CWinDecoders();
    CWinDecoders(const CWinDecoders&) = delete;
    CWinDecoders& operator=(const CWinDecoders&) = delete;
    ~CWinDecoders() override;

    /// Registers the engine's filters and the decoders over media graphs. The host calls it once, before
    /// any decoding.
    static void Register();
    /// Shuts every registered decoder factory down and forgets it, after all decoding.
    static void Unregister();

    std::uint32_t GetDisplayWindowHandle() const override;

    bool GetFileInfo(const FileSpec& file, const Stream::StreamInfoArray& infos) override;
    /// The still decoder's or the loader's error: the file is damaged, or no decoder knows it.
    void ThrowWhyUnread(const FileSpec& file) override;
    const MediaInfo* GetMediaInfo(const FileSpec& file) override;
    std::string WhyLayersUnread(const FileSpec& file) override;
    /// Throws the loader's error, or `NoDecoder`, when no decoder knows the file.
    double GetFileDuration(const FileSpec& file) override;

    void Open(const FileSpec& file, Stream::eStreamClassType type, const FileSpec& audio, bool mute) override;
    bool Load(const FileSpec& video, const FileSpec& audio, bool mute, bool for_frames,
              double audio_time_skew) override;
    bool LoadForFramesWithHint(FrameHint hint, const FileSpec& video, const FileSpec& audio,
                               bool mute) override;
    bool LoadWithParam(std::uint32_t param, const FileSpec& video, const FileSpec& audio, bool mute) override;
    void OpenStill(const FileSpec& file, bool quick, std::optional<PiSize> size) override;
    void OpenStillPixmap(const PIPixmap& pixmap) override;
    void OpenAudio(const FileSpec& file) override;
    void LoadStream(ref_ptr<rt_stream> source, StreamKind kind) override;
    /// Reloads the still decoder from the file.
    void UpdateStill(const FileSpec& file);
    void Close() override;

    State GetState() const override { return state_; }
    bool HasVideo() const override;
    bool HasAudio() const override;
    bool HasStill() const override;
    std::optional<PiSize> GetVideoSize() const override;
    std::optional<FrameInfo> GetFrameInfo() const override;
    std::optional<double> GetDuration() const override;
    std::optional<std::int64_t> GetFrameCount() const override;

    // Playback. A failure is a false answer, never an exception; debug lines say which decoder refused.

    bool Play(bool hidden) override;
    bool Stop(bool rewind) override;
    bool Pause() override;
    bool FastForward(double rate) override;
    bool Rewind(double rate) override;
    bool LoopAudio(double time) override;
    bool SetAudioTimeSkew(double skew) override;
    bool SetVisible(bool visible) override;
    bool IsDone() override;
    bool IsVideoDone() override;
    bool IsStillDone() override;
    bool IsAudioDone() override;

    bool Seek(double time) override;
    bool SeekAudio(double time);
    std::optional<double> SeekFrame(std::int64_t frame) override;
    std::optional<double> SeekBytePosition(std::int64_t offset) override;
    std::optional<double> GetTimePosition() const override;
    std::optional<std::int64_t> GetFramePosition() const override;
    std::optional<std::int64_t> GetBytePosition() const override;

    bool SetVideoPosition(std::uint32_t id, std::uint32_t id_offset, bool exact) override;
    bool SetVideoPosition(std::int32_t stream_id, std::int32_t sub_stream_id) override;
    bool SetAudioPosition(std::uint32_t id, std::uint32_t id_offset, bool exact) override;
    bool SetAudioPosition(std::int32_t stream_id, std::int32_t sub_stream_id) override;

    // The window, a child of the host's `parent`, in which the video or the still shows.

    bool SetDisplayWindow(WindowSystem::WindowHandle parent, std::int32_t left, std::int32_t top,
                          std::int32_t width, std::int32_t height, bool visible) override;
    bool SetDisplaySize(std::int32_t left, std::int32_t top, std::int32_t width,
                        std::int32_t height) override;
    void RedrawWindow() override;
    /// Without the clock a still reports a fixed position.
    void SetStillUseClock(bool use) override;
    void ClearStillClock() { stillClock_ = false; }

    // Overlays.

    /// For the subpicture renderers of every front's video decoders.
    static void ConfigureVorodoSubpictureRenderer(bool first, bool second);
    bool ConfigureSubpictureRenderer() override;
    bool SetSubpicture(const PIPixmap* picture, PiPoint place, const ColorTable& colors) override;
    bool SetHighlight(const PiRect& area, const ColorTable& colors) override;
    bool SetVideoStreamAlpha(std::uint32_t stream, float alpha);

    // What the platform offers.

    struct RendererCapabilities {
        bool available = false;
        bool mixing = false;
        std::int32_t version = 0;
    };
    static bool IsAudioRenderDeviceAvailable();
    static RendererCapabilities GetVideoRendererCapabilities();

    bool GetFrame(PIPixmap& frame, double time, PiRect* area, std::optional<PiSize> size) override;
    /// The frame into `surface`, upright, or upside down with `flip`. False for a destination that is no
    /// `WinSurface`.
    bool GetFrameToSurface(DidedSurface::BaseSurface& surface, double time, PiRect* area,
                           std::optional<PiSize> size, bool flip);

    void DecodeAudio(DidedPipes::FilterSync& sink, DidedPipes::IDataPin& input, const PCMFormat& format,
                     double start, double end, const Tickler& tickler) override;

    AVDecoderAPI::StreamTimes ProcessFile(const FileSpec& file, rt_stream& video, rt_stream& audio,
                                          const Tickler& tickler) override;
    std::vector<AVDecoderAPI::StreamTimes> ProcessFileTracks(const FileSpec& file, rt_stream& video,
                                                             std::span<rt_stream* const> audio,
                                                             const Tickler& tickler) override;

    void HandleEvent(std::uint32_t event, std::uint32_t value) override;

private:
    using OpenMode = AVDecoderAPI::OpenMode;
    using Status = AVDecoderAPI::Status;

    bool Trick(bool forward, double rate);
    bool IsDecoderDone(AVDecoderAPI* decoder, const char* kind);
    /// Frames and seconds, of the video decoder, else of the audio decoder.
    std::optional<std::pair<std::int64_t, double>> GetLength() const;
    void InvalidateVideoWindow() const;

    bool LoadMedium(const FileSpec& video, const FileSpec& audio, bool mute, OpenMode mode, double skew);
    void RunOpenWorker(const std::string& video, const std::string& audio, OpenMode mode, bool* pair_handled,
                       double skew);
    void DropMediaInfo();
    /// The record of `path`, made when needed; null when no decoder knows it.
    const MediaInfo* MediaInfoFor(const std::string& path);
    /// The current picture as a packed bitmap: 24 or 32 bits, in the bitmap's own row order.
    bool FetchCurrentImage(double time, PiRect* area, std::vector<std::uint8_t>& packed);
    /// The current picture, scaled to `size` when there is one.
    bool FrameInto(WinPIPixmap& frame, double time, PiRect* area, std::optional<PiSize> size);

    /// How the still picture open was asked for, and the file as it was then: asked for again the same way,
    /// it is kept open rather than decoded afresh.
    struct StillOpening {
        bool quick = false;
        std::optional<PiSize> size;
        platform::FileVersion version;
        bool operator==(const StillOpening&) const = default;
    };
    static std::optional<StillOpening> StillOpeningOf(const FileSpec& file, bool quick,
                                                      std::optional<PiSize> size);

    bool stillClock_ = false;
    OpenMode openMode_ = OpenMode::Playback;
    std::unique_ptr<AVDecoderAPI> videoDecoder_;
    std::unique_ptr<AVDecoderAPI> audioDecoder_;
    std::unique_ptr<CWinImageDecoder> stillDecoder_;
    AVWindow* videoWindow_ = nullptr;
    AVWindow* audioWindow_ = nullptr;
    std::unique_ptr<MediaInfo> mediaInfo_;
    std::string mediaInfoPath_;
    /// Why the layers of the file last asked about were not read, kept when it has no record too.
    std::string layersUnread_;
    std::string layersUnreadPath_;
    double audioTimeSkew_ = 0.0;

    std::string videoPath_;
    std::string audioPath_;
    std::string stillPath_;
    std::optional<StillOpening> stillOpening_;
    State state_ = State::Unloaded;
    bool visible_ = false;
    bool done_ = true;
};
