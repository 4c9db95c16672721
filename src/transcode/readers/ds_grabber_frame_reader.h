#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "transcode/readers/grabber_frame_source.h"

namespace DirectShow {
class IAMTimeline;
class IRenderEngine;
struct MediaType;
}  // namespace DirectShow

namespace platform::encoding {
class PictureScaler;
}

namespace DidedPipes {

/// Reads the pictures of a media file through a filter graph whose video renderer is replaced by a sample
/// grabber. The graph runs on its own streaming thread without a clock, a worker of the reader runs and
/// pauses it by the length of the frame queue, a pool of scaling threads makes the pictures, and `Process`
/// takes the frames on the caller's thread.
///
/// Each picture is placed by its own time: a frame shows the last picture presented by its time, so a source
/// slower than the capture rate repeats pictures and a faster one drops them, and every frame carries its
/// capture-rate time from the edit start.
class DSGrabberFrameReaderFilterSync : public GrabberFrameSource {
public:
    /// Progress goes to the tickler for frame numbers 1, 1 + N, 1 + 2N ..., and otherwise once `interval`
    /// microseconds have passed since any reader last reported. `progress_step` must not be 0.
    DSGrabberFrameReaderFilterSync(std::uint32_t progress_step, std::uint64_t interval);
    ~DSGrabberFrameReaderFilterSync() override;

    using FrameReaderFilterSyncBase::SetSource;
    /// Throws -19005 when the file is not there.
    void SetSource(const FileSpec& source) override;
    /// Builds the graph; the edit points then span the source, and the output size is the source's.
    void Setup() override;
    /// Rebuilds the graph for grabbing, measures the source's rate once, seeks to the edit start and starts
    /// the worker.
    void Prepare() override;
    /// Delivers up to `count` frames. A short count means the end of the edit, the end of the source or a
    /// cancel. A failure of the graph is thrown: -26400 when no picture came, else its status.
    std::int64_t Process(OpenTickler tickler, std::int64_t count) override;
    void Finish() override;

    void Shutdown() override;
    void Abort() override { Shutdown(); }
    void WaitForSourceEnd() override {}
    /// The worker's body: runs the graph and pauses it while the queue is long, until the source ends or
    /// a stop is asked.
    void HandleEvents() override;
    /// The pictures queued and those still to be made.
    std::int32_t GetFramesPending() override;

    /// Whether the video is DV.
    bool IsDVSource() const;
    /// Asks for frames of planar 4:2:0 pictures, as the decoder gives them, rather than bitmaps. Before
    /// `Setup`.
    void AskForPlanarPictures() { planar_asked_ = true; }
    /// Whether the frames carry planar pictures: when asked, those of a file whose decoder prepares its
    /// pictures for an encoder, of an even size. Known after `Setup`.
    bool GivesPlanarPictures() const { return planar_; }
    /// How the source's pictures are scanned, as its stream says; DV is bottom field first. Known after
    /// `Setup`.
    FieldOrder GetFieldOrder() const { return field_order_; }
    /// Whether the stream says that its pictures are progressive, rather than saying nothing of their scan.
    bool SaysProgressive() const { return says_progressive_; }
    /// The source's own pictures a second, as its stream says; 0 when it does not. Known after `Setup`.
    /// Takes the film to be at least `length` long, as the engine's index of its stream has it: where the
    /// source's clock jumps, or its last pictures carry no time of their own, the length that its container
    /// tells is not the film's. The reader reads to the source's last picture whatever its length.
    void TakeFilmLength(Seconds length) { source_end_ = std::max(source_end_, source_start_ + length); }
    double GetSourceFrameRate() const { return source_rate_; }
    /// Makes two pictures of each interlaced one, a field each, in the order that they were shot: each of
    /// the source's full height, with rows drawn between its own, and placed by its own time, half a picture
    /// apart. Scaled whole, each field then has its place on the rows of either parity. Their capture rate
    /// is then twice the frame rate. Before `Prepare`.
    void SeparateFields(bool separates) { separates_fields_ = separates; }
    /// Makes each planar picture that it copies at the size of `frame`, its picture at `placement` and black
    /// around, as a matter would band it, so that its bytes are copied once: a picture of another size than
    /// the placement's, or one whose decoded bytes it takes over, keeps its own. Before `Prepare`.
    void PlacePlanarPictures(const PiSize& frame, const PiRect& placement) {
        planar_frame_ = PlanarFrame{frame, placement};
    }
    /// Whether a reader of this kind serves frame sources of `kind`: 0, 2 and 3 are served, 1 is not.
    static bool CanServe(std::int32_t kind) { return kind == 0 || kind == 2 || kind == 3; }

    /// The source's own frame rate as measured by the first `Prepare`; 0 before.
    double GetMeasuredFrameRate() const { return measured_rate_; }
    std::int32_t GetRateMode() const { return rate_mode_; }

private:
    // The queue's levels: the worker pauses the graph above the high one and runs it again below the low
    // one, and the streaming thread waits while the queue holds the full number.
    static constexpr std::size_t kHighLevel = 16;
    static constexpr std::size_t kLowLevel = 5;
    static constexpr std::size_t kFullLevel = 20;
    /// The rate is measured over this many pictures, or over those of a shorter source: one is enough to
    /// read.
    static constexpr std::size_t kMeasuredPictures = 3;

    /// What a scaling thread keeps from picture to picture.
    struct Scaling {
        std::unique_ptr<platform::encoding::PictureScaler> scaler;
        std::vector<std::uint8_t> rows;   ///< For the scaler to write into.
        std::vector<std::uint8_t> field;  ///< A field drawn whole.
    };
    /// Which rows of a grabbed buffer make a picture.
    enum class Rows { Whole, TopField, BottomField };
    /// A grabbed buffer that is yet to become the picture of the frame numbered `frame`, and of the frames
    /// after it up to `frame` + `frames`, which show it again.
    struct PendingPicture {
        std::uint32_t frame = 0;
        std::uint32_t frames = 1;
        std::shared_ptr<const std::vector<std::uint8_t>> bytes;
        std::int32_t length = 0;  ///< Of the picture in `bytes`.
        Rows rows = Rows::Whole;
        bool placed = false;  ///< `bytes` are already a picture of the planar frame's size.
    };

    /// A picture that the streaming thread has given, and the frame nearest its time.
    struct HeldPicture {
        std::int64_t frame = 0;
        std::shared_ptr<const std::vector<std::uint8_t>> bytes;
        std::int32_t length = 0;
        Rows rows = Rows::Whole;
        bool placed = false;
    };

    void OnBuffer(double time, const std::uint8_t* bytes, std::int32_t length) override;
    /// Moves the source's time base on where its clock jumps, so that the picture at `time` follows the one
    /// before it. On the streaming thread.
    void FollowClockJumps(double time);
    /// Gives the picture shown from `time` the frames up to the next one's. False when a stop is asked.
    bool PlacePicture(double time, std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                      std::int32_t length, Rows rows, bool placed = false);
    /// One field of a grabbed buffer as a whole picture in `field`: its own rows, and between them the other
    /// field's, each byte held between those of the field's rows above and below. With a block to spare
    /// behind the last row, as the scaler wants.
    void FieldOf(const std::uint8_t* bytes, std::int32_t length, bool top,
                 std::vector<std::uint8_t>& field) const;
    /// Gives the held picture the frames from the next to be added up to `end`, waiting for room in the
    /// queue when asked. False when a stop is asked meanwhile.
    bool AddHeldPicture(std::unique_lock<std::mutex>& lock, std::int64_t end, bool wait);
    /// The frames in the queue and yet to be made. Under `mutex_`.
    std::size_t FramesInHand() const;
    /// When the frame numbered `frame` shows.
    double FrameTime(std::uint32_t frame) const { return edit_start_ + frame / capture_rate_; }
    /// A scaling thread: turns pending buffers into pictures while the streaming thread decodes, and queues
    /// them in the order of their frames, until `stop` is asked.
    void ScalePictures(std::stop_token stop);
    /// The picture of a pending buffer, as its rows ask, at the output size or on the planar frame. Its
    /// bytes may be taken over.
    void MakePicture(PendingPicture& next, Scaling& scaling, TimedPicture& made) const;
    /// The picture of a grabbed buffer, at the output size. The buffer holds a block of the scaler's beyond
    /// its end.
    std::unique_ptr<WinPIPixmap> PictureOf(const std::uint8_t* bytes, std::int32_t length,
                                           Scaling& scaling) const;
    /// Whether whole planar pictures are placed on the frame as they come: where nothing is scaled, and the
    /// field that frames before the first picture show, drawn on the frame, is the one drawn on the picture.
    bool PlacesOnArrival() const;
    /// The planar picture of `size` of a whole buffer that no one else refers to, which takes its bytes
    /// over.
    std::unique_ptr<PlanarPicture> AdoptedPlanarPicture(PendingPicture pending, const PiSize& size) const;
    /// The picture of a buffer that was placed on the planar frame as it came.
    std::unique_ptr<PlanarPicture> PlacedBufferPicture(PendingPicture pending, Scaling& scaling) const;
    /// The same as `PictureOf` for a planar buffer.
    std::unique_ptr<PlanarPicture> PlanarPictureOf(const std::uint8_t* bytes, std::int32_t length,
                                                   Scaling& scaling) const;
    /// A planar picture of `rows`, on the frame that pictures of their size are placed on, if any.
    std::unique_ptr<PlanarPicture> PlacedPlanarPicture(const PlanarPicture::Rows& rows) const;
    /// `FieldOf` for a planar buffer of `size`.
    void PlanarFieldOf(const std::uint8_t* bytes, std::int32_t length, const PiSize& size, bool top,
                       std::vector<std::uint8_t>& field) const;

    /// Builds the graph of a timeline through its render engine, and gives its group of pictures' type.
    DirectShow::MediaType BuildTimelineGraph();
    /// Builds the graph of a media file, and gives the type of its first stream of pictures.
    DirectShow::MediaType BuildFileGraph();
    /// Learns how the pictures of `video` are scanned, and how many come a second.
    void TakeScan(const DirectShow::MediaType& video);
    void BuildGrabbingGraph();
    /// Waits for the first pictures of the run, and measures the source's rate from their times.
    void MeasureRate();
    void SeekToStartFrame();
    void ClearQueue();
    /// Drops what the stopped graph announced in its last run, so that the next run does not take it for
    /// its own.
    void DiscardEvents();
    /// Takes what the graph has announced, without waiting; answers whether the source has ended, by
    /// completing or failing.
    bool TakeEvents();
    /// Throws the failure that the graph reported.
    [[noreturn]] void ThrowFailure(std::int32_t status) const;
    void ReportProgress(OpenTickler& tickler, std::int64_t frame_number);

    std::uint32_t progress_step_;
    std::uint64_t progress_interval_;
    static std::uint64_t last_report_;

    std::uint32_t frames_delivered_ = 0;
    Seconds current_time_ = 0;
    Seconds last_frame_time_ = 0;
    /// Source time of the frames' start: the edit start, moved on by the jumps of the source's clock.
    Seconds sample_time_base_ = 0;
    /// Of the last picture grabbed in this run; the streaming thread's alone while the graph runs.
    std::optional<double> last_picture_time_;
    bool timeline_ = false;
    int depth_ = 24;
    FieldOrder field_order_ = FieldOrder::Progressive;
    bool says_progressive_ = false;
    double source_rate_ = 0;
    bool separates_fields_ = false;
    bool planar_asked_ = false;
    bool planar_ = false;
    /// The frame that copied planar pictures are placed on, and where.
    struct PlanarFrame {
        PiSize size;
        PiRect placement;
    };
    std::optional<PlanarFrame> planar_frame_;
    /// Whole planar pictures at the placement's size are placed on the frame as they are copied from the
    /// grabbed buffer, which the graph reuses, so that no later stage copies them to place them.
    bool places_on_arrival_ = false;

    // A timeline's graph is its render engine's, which keeps the timeline.
    std::shared_ptr<DirectShow::IAMTimeline> timeline_object_;
    std::shared_ptr<DirectShow::IRenderEngine> render_engine_;
    BufferLayout buffer_;
    /// The grabbed pictures have the output's size and need no scaling.
    bool decoded_at_output_size_ = false;

    double measured_rate_ = 0;
    std::int32_t rate_mode_ = 0;

    // Under `mutex_`: shared with the streaming thread, the worker and the scaling threads. The run's stop
    // token is asked to stop when the source ends, the rate is measured or the reader shuts down.
    std::deque<PendingPicture> pending_;
    std::optional<HeldPicture> held_;
    std::uint32_t frames_queued_ = 0;  ///< The frame whose picture is to be queued next.
    std::uint32_t scaling_ = 0;        ///< Pictures in hand.
    // The scaling threads wait on these alone, so that the changes that others wait for on `changed_`
    // do not wake them all: one is woken for each picture added, and all when a frame's turn comes.
    std::condition_variable_any pending_added_;
    std::condition_variable_any frame_queued_;
    std::uint32_t frames_added_ = 0;
    std::uint32_t pictures_received_ = 0;
    bool measuring_ = false;  ///< The first pictures' times are taken as they come.
    std::vector<double> measured_times_;
    std::optional<std::int32_t> run_refusal_;  ///< Why the graph would not run, if it would not.
    bool source_ended_ = false;
    std::optional<std::int32_t> failure_;

    std::jthread worker_;  ///< Stops with the run.
};

}  // namespace DidedPipes
