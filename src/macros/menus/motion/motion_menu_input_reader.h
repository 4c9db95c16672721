#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>

#include "transcode/readers/grabber_frame_source.h"

namespace DirectShow {
class Filter;
}  // namespace DirectShow

class WinPIPixmap;

namespace MotionMenu {

/// Delivers the moving pictures of one motion-menu item. The item's source, a media file or a program
/// stream, plays through a filter graph whose video renderer is replaced by a sample grabber; each grabbed
/// picture is scaled to the item's size on the graph's streaming thread and put into a queue of three, from
/// which the compositor takes one picture per output frame. The reader matches the source's frame rate to
/// the menu's, plays the edit range, loops it when asked, keeps the queue short by pausing and running the
/// graph, and restarts a graph that stalls while its rate is measured.
///
/// It is pulled through the frame-reader operations; `Process` does nothing.
class MotionMenuInputReader : public DidedPipes::GrabberFrameSource {
public:
    /// At most this many pictures wait, and one more while a seek prerolls the graph; a streaming thread that
    /// brings another waits for room.
    static constexpr std::size_t kQueueLength = 3;
    /// A graph that shows no activity for this long while its rate is measured is restarted.
    static constexpr std::uint64_t kStallMicroseconds = 40'000'000;
    /// Restarts after which the rate measurement gives up with -26400.
    static constexpr int kMeasureRestarts = 3;

    MotionMenuInputReader();
    ~MotionMenuInputReader() override;
    MotionMenuInputReader(const MotionMenuInputReader&) = delete;
    MotionMenuInputReader& operator=(const MotionMenuInputReader&) = delete;

    std::int64_t Process(DidedPipes::OpenTickler tickler, std::int64_t count) override;
    /// A program stream, which must outlive the reader; the reader is then "Program Stream".
    void SetSource(rt_stream* source) override;
    /// Throws -19005 for a file that is not valid or not there; the reader is then named by its full path.
    void SetSource(const FileSpec& source) override;

    /// Builds and configures the graph, unless there is one: the edit range then spans the source, and the
    /// output size is the source's.
    void Setup() override;
    /// Turns the clock off, hears the grabber, measures the source's rate, seeks to the edit start and
    /// empties the queue. -26400 when the source gives fewer than three pictures.
    void Prepare() override;
    /// Stops the graph and marks the source ended.
    void Finish() override;
    /// Tears the graph down; `Setup` may build it again.
    void Shutdown() override;
    void Abort() override { Shutdown(); }
    void WaitForSourceEnd() override {}
    /// Stops, rewinds and empties the queue.
    void RestartGraph();
    /// Takes the graph's events (looping or finishing at the end of the edit), runs the graph when the queue
    /// is empty and pauses it when it overfills. A failure on the streaming thread is thrown here.
    void HandleEvents() override;
    void PauseSource() override;
    void ResumeSource() override;
    /// The oldest picture, which the caller then owns; null when none waits.
    std::unique_ptr<WinPIPixmap> GetCurrentFrame() override;

    /// Blocks until a picture waits or the source has ended, taking the graph's events meanwhile.
    /// Answers whether a picture waits.
    bool WaitForFrame();

    double GetSourceRate() const { return source_rate_; }
    /// 0 when the source's rate is within 1 % of the menu's, 1 when it is faster, 2 when slower.
    std::int32_t GetRateMode() const { return rate_mode_; }
    bool SeeksFromEditStart() const { return seek_from_edit_start_; }
    std::int32_t GetRestartCount() const { return restarts_; }

private:
    /// Takes the buffers of every reader one at a time; a failure is thrown by the next `HandleEvents`.
    void OnBuffer(double time, const std::uint8_t* buffer, std::int32_t length) override;
    void OnGrabberSample(double time, const std::uint8_t* buffer, std::int32_t length,
                         std::unique_lock<std::mutex>& grabber_lock);
    void QueueFrame(double time, const std::uint8_t* buffer, std::int32_t length,
                    std::unique_lock<std::mutex>& grabber_lock);
    std::unique_ptr<WinPIPixmap> ScaledPicture(const std::uint8_t* buffer, std::int32_t length) const;

    void BuildStreamGraph();
    void BuildFileGraph();
    void RenderOutputPins(DirectShow::Filter& filter);
    void InsertSampleGrabber();
    void ConfigureGraph();
    void MeasureFrameRate();
    void ProcessGraphEvents();
    void GetQueueState();
    /// `filter` is the renderer whose completion ended the source, or null when the reader saw the end.
    void OnEndOfSource(const DirectShow::Filter* filter);
    void LoopOrStop(const DirectShow::Filter* filter);
    /// Counts the loop, then seeks back to the edit start, so that the pictures from there are the next
    /// loop's.
    void StartNextLoop();
    void SeekToEditRange();
    void StopGraph();
    void RunGraph();
    void PauseGraph();
    void ChangeGraphState(bool run);
    void ClearQueue();
    void Log(const std::string& stage, const std::string& suffix) const;

    rt_stream* stream_source_ = nullptr;
    bool windows_media_ = false;
    std::string name_;

    double source_rate_ = 0.0;
    std::int32_t rate_mode_ = 0;
    std::uint32_t output_slot_ = 0;
    bool paused_by_suspend_ = false;
    bool seek_from_edit_start_ = false;
    bool watchdog_armed_ = false;
    std::uint64_t last_activity_ = 0;
    std::int32_t restarts_ = 0;

    // Under `mutex_`: shared with the streaming thread. The run's stop token is asked to stop while the
    // graph is stopped.
    bool running_ = false;
    bool end_reached_ = false;
    bool callback_waiting_ = false;
    bool repositioning_ = false;  ///< A seek is under way, which the streaming thread must not wait on.
    std::exception_ptr failure_;
};

}  // namespace MotionMenu
