#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "decoders/factory/av_decoder_api.h"
#include "decoders/graph/filter.h"
#include "decoders/graph/format_block.h"
#include "decoders/graph/media_type.h"
#include "decoders/graph/status.h"
#include "decoders/media_info.h"

class DSWindow;
class VorodoSubpictureRenderer;

namespace DirectShow {
class Filter;
class FilterGraph;
class Pin;
class IAMTimeline;
class IAMTimelineObj;
class IRenderEngine;
class ISampleGrabber;
class ReferenceClock;
class DidedWaveAdapter;
}  // namespace DirectShow

/// The decoder of one medium over a media graph: a file (or a video file with a separate audio file), an
/// MPEG stream that the engine reads itself, a timeline, or the demultiplexing of a recorded-TV file. It
/// owns the graph, the video window that shows it and the subpicture overlay on it.
///
/// Failures inside the graph are thrown as `GraphError`s, and the operations answer their status; the
/// window, overlay set-up, whole-sound decoding and mixing-alpha operations let them through.
class DirectShowDecoder : public AVDecoderAPI {
public:
    DirectShowDecoder();
    ~DirectShowDecoder() override;

    Status Load(const std::string& path, OpenMode mode) override;
    Status LoadPair(const std::string& video, const std::string& audio, double audio_time_skew,
                    OpenMode mode) override;
    Status Unload() override;
    Status LoadStream(ref_ptr<rt_stream> source, const DirectShow::MediaType* type, int flags) override;
    Status LoadGraph(const std::string& path, rt_stream* video, rt_stream* audio, StreamTimes& times,
                     const ProgressCallback& progress, const Tickler* tickler) override;
    Status LoadGraphTracks(const std::string& path, rt_stream* video, std::span<rt_stream* const> audio,
                           std::span<StreamTimes> times, const ProgressCallback& progress,
                           const Tickler* tickler) override;
    void SetParam(std::uint32_t param) override;
    Status SetFrameHint(std::uint32_t first, std::uint32_t second) override;

    Status SetVideoWindow(AVWindow*& window, WindowSystem::WindowHandle parent, std::int32_t left,
                          std::int32_t top, std::int32_t width, std::int32_t height, bool visible) override;
    Status SetVideoRect(std::int32_t left, std::int32_t top, std::int32_t width,
                        std::int32_t height) override;
    Status SetVisible(bool visible) override;
    Status SetAudioWindow(AVWindow*& window, WindowSystem::WindowHandle parent) override;

    Status Run(bool hidden) override;
    Status Pause() override;
    Status Stop(bool rewind) override;
    Status FastForward(std::uint32_t rate) override;
    Status Rewind(std::uint32_t rate) override;
    Status IsDone() override;
    Status IsRunning() override;
    Status IsPaused() override;
    Status HasVideo() override;
    Status HasAudio() override;

    Status GetVideoSize(std::int32_t& width, std::int32_t& height) override;
    Status GetLength(std::int64_t& frames, double& seconds) override;
    Status GetMediaInfo(MediaInfo& record) override;
    Status Seek(double time) override;
    Status SeekFrame(std::int64_t frame) override;
    Status SeekBytePosition(std::int64_t offset) override;
    Status SetAudioTimeSkew(double skew) override;
    Status GetPosition(double& time) override;
    Status GetFramePosition(std::int64_t& frame) override;
    Status GetBytePosition(std::int64_t& offset) override;
    Status SetPosition(StreamKind kind, const std::uint32_t* stream, bool exact) override;
    Status SelectContainerStream(StreamKind kind, std::int32_t stream_id,
                                 std::int32_t sub_stream_id) override;

    Status GetCurrentImage(double time, std::int32_t& size, std::span<std::uint8_t> buffer) override;
    Status DisableVideo() override;
    Status DisableAudio() override;
    Status DecodeAllAudio(std::uint8_t channels, std::uint32_t sample_rate, std::uint8_t bits_per_sample,
                          const AudioWriter& write, const ProgressCallback& progress,
                          const Tickler* tickler) override;
    Status DecodeAudio(std::uint8_t channels, std::uint32_t sample_rate, std::uint8_t bits_per_sample,
                       double start, double end, const AudioWriter& write, const ProgressCallback& progress,
                       const Tickler* tickler) override;

    Status ConfigureSubpictureRenderer(bool first, bool second) override;
    Status SetSubpicture(const WinPIPixmap* picture, std::int32_t top, std::int32_t left,
                         const ColorTable& colors) override;
    Status SetHighlight(std::int32_t top, std::int32_t left, std::int32_t width, std::int32_t height,
                        const ColorTable& colors) override;
    Status SetStreamAlpha(std::uint32_t stream, float alpha) override;

    /// Copies a grabbed sample into the buffer of the grab under way; `decoder` is the grabbing one. Runs on
    /// the graph's streaming thread.
    static void FrameCallback(DirectShowDecoder* decoder, double sample_time, const std::uint8_t* bytes,
                              std::int32_t length);
    /// Writes `value` into the fourth byte of every pixel of a 32-bit packed DIB with rows bottom first.
    static void SetDibAlpha(std::span<std::uint8_t> dib, std::uint8_t value);

    /// The graph of the loaded medium; null when nothing is loaded.
    const std::shared_ptr<DirectShow::FilterGraph>& Graph() const { return graph_; }
    bool IsWindowsMediaFile() const { return windows_media_file_; }

private:
    /// A group of a timeline: its object, its place among the groups, its output rate and media type.
    struct TimelineGroup {
        std::shared_ptr<DirectShow::IAMTimelineObj> object;
        std::int32_t index = 0;
        double frameRate = 0.0;
        DirectShow::MediaType mediaType;
    };

    // Graphs of files.
    std::int32_t OpenMediaFile();
    DirectShow::Status BuildFileGraph();
    void AddSeparateAudio(DirectShow::Status& result, const std::shared_ptr<DirectShow::Filter>& grabber);
    void InsertTimeSkewFilter(DirectShow::Status& result);

    // Graphs of other media.
    DirectShow::Status BuildMPEGGraph(rt_stream& source, const DirectShow::MediaType* type);
    void BuildDvrDemuxGraph(DirectShow::FilterGraph& graph, const std::string& path, rt_stream& video_target,
                            std::span<rt_stream* const> audio_targets);
    void GetDvrSinkTimes(DirectShow::FilterGraph& graph, std::span<StreamTimes> times);
    std::int32_t LoadTimeline();
    std::int32_t ScanTimelineGroups();
    DirectShow::Status ConnectRenderEngine();
    void ReleaseTimeline();
    DirectShow::Status GetTimelineDuration(double& seconds);

    // Loading.
    std::int32_t FinishLoad(std::int32_t result, const std::string& dump_path);
    std::int32_t ReleaseGraph();

    // Playback and facts.
    void ShowVideoWindow(bool visible);
    bool IsVideoWindowVisible();
    std::int32_t RunGraph(bool hidden);
    std::int32_t PauseGraph();
    std::int32_t StopGraph(bool rewind);
    std::int32_t SeekTo(double seconds);
    std::int32_t ReadLength();
    std::int32_t IsInState(DirectShow::FilterState wanted);
    std::int32_t ReadTimelineLength();
    void AddGroupFormat(const DirectShow::MediaType& type, MediaInfo& record);
    bool CollectStreamFormats(DirectShow::FilterGraph& graph, MediaInfo& record);
    std::int32_t SelectStream(StreamKind kind, std::uint32_t index);
    std::int32_t ChooseStream(StreamKind kind,
                              const std::function<bool(std::int32_t, const DirectShow::Pin&)>& wanted);

    // Sound decoding.
    void PrepareAudioSink(std::uint8_t channels, std::uint32_t sample_rate, std::uint8_t bits_per_sample,
                          DirectShow::FilterGraph& graph, DirectShow::DidedWaveAdapter& adapter);
    void InsertAudioSink(DirectShow::FilterGraph& graph, const std::shared_ptr<DirectShow::Filter>& sink);
    /// Where the decoding of a range stops: at its end, or where the sound ends, `end` then being only the
    /// length that the container tells, against which progress and a stall are judged.
    enum class SoundEnd : std::uint8_t { AtRangeEnd, OwnCount };
    void RunAudioDecodeGraph(DirectShow::FilterGraph& graph, DirectShow::DidedWaveAdapter& adapter,
                             const ProgressCallback& progress, double start, double end,
                             const Tickler* tickler, SoundEnd ending = SoundEnd::AtRangeEnd);
    static void SetPlayRange(DirectShow::FilterGraph& graph, double start, double stop);

    // The video and audio ends.
    void StripVideoRenderer(DirectShow::FilterGraph& graph, bool remove);
    void StripAudioRenderer(DirectShow::FilterGraph& graph, bool remove);

    // Frames.
    std::int32_t GrabFrame(double seconds, std::int32_t& size, std::span<std::uint8_t> buffer);
    /// Stops the graph at the time of the grab, or where it stands for a negative time, and gives that time.
    double StopAtGrabPosition(double seconds);
    /// Runs the graph from `position` into `buffer` until it has a frame, and leaves it as it found it.
    std::int32_t TakeFrame(DirectShow::ISampleGrabber& grabber, DirectShow::BitmapInfoHeader& header,
                           std::span<std::uint8_t> buffer, double position);
    struct DetachedAudio;
    /// Takes the sound out of the graph for the grab.
    DetachedAudio SilenceForGrab();
    /// Stops the grab, and gives the graph back its clock, its sound and a grabber without a callback.
    DirectShow::Status EndGrab(DirectShow::ISampleGrabber& grabber,
                               const std::shared_ptr<DirectShow::ReferenceClock>& clock,
                               const DetachedAudio& audio);
    std::int32_t RunGrab(double position);
    bool BackOffFromEnd(double position);
    void StartGrabGraph();
    bool WaitForFrames(std::uint64_t limit_milliseconds, bool& completed);
    void HideVideoDuringGrab();

    std::shared_ptr<DirectShow::FilterGraph> graph_;
    std::int64_t frame_count_ = 0;
    double frame_time_ = 0.0;  ///< Seconds per frame.
    double duration_ = 0.0;
    double audio_time_skew_ = 0.0;
    std::unique_ptr<DSWindow> video_window_;
    bool done_ = false;
    std::string video_path_;
    std::string audio_path_;  ///< Empty when the video file's own sound plays.
    std::string extension_;   ///< Of the loaded file, without the dot.
    std::uint32_t open_mode_ = 0;
    std::int32_t video_width_ = 0;
    std::int32_t video_height_ = 0;
    bool facts_gathered_ = false;

    bool timeline_ = false;
    std::shared_ptr<DirectShow::IAMTimeline> timeline_object_;
    double timeline_frame_rate_ = 0.0;
    TimelineGroup video_group_;
    TimelineGroup audio_group_;
    std::shared_ptr<DirectShow::IRenderEngine> render_engine_;
    DirectShow::Pin* video_group_pin_ = nullptr;
    DirectShow::Pin* audio_group_pin_ = nullptr;

    bool windows_media_file_ = false;
    /// The stream that a stream graph's source reads.
    ref_ptr<rt_stream> stream_source_;

    // The grab under way. The grab sets these before the graph runs and clears them once it has stopped;
    // meanwhile only the frame callback writes the count and the busy flag.
    std::atomic<bool> frame_copy_busy_ = false;
    double requested_position_ = 0.0;
    std::span<std::uint8_t> frame_buffer_;
    std::atomic<std::int32_t> frames_taken_ = 0;
    std::atomic<std::int32_t> frames_wanted_ = 0;
    const DirectShow::BitmapInfoHeader* grabbed_format_ = nullptr;
    std::mutex frame_mutex_;
    std::condition_variable frame_arrived_;

    std::shared_ptr<DirectShow::Filter> video_mixing_renderer_;
    bool subpicture_enabled_ = true;
    bool renderer_is_vmr9_ = true;
    std::unique_ptr<VorodoSubpictureRenderer> subpicture_renderer_;

    // Kept and never read: a decoder of this kind takes no hint.
    std::uint32_t frame_hint_[2] = {0, 0};
};
