#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "decoders/graph/format_block.h"
#include "decoders/graph/renderer_filter.h"

namespace DirectShow {

/// Receives the sink's 16-bit stereo PCM, on the streaming thread, one call at a time.
using WaveWriter = std::function<void(std::span<const std::uint8_t> pcm)>;

/// The engine's own end of a sound-decoding graph. Its pin "Input" takes PCM of the required format,
/// makes every sample 16-bit stereo, keeps the stream continuous by filling gaps, cuts what lies outside
/// the range at sample frames, and hands the rest to the writer. It follows no clock.
class DidedWaveFilter : public RendererFilter {
public:
    DidedWaveFilter();

    /// Zero fields take any value offered; once connected they hold the connection's.
    void SetWaveFormat(const WaveFormatEx& format);
    const WaveFormatEx& RequiredFormat() const { return required_; }

    void SetSampleCallback(WaveWriter writer);
    /// Where the stream is taken to begin: the time the graph was set to play from. A sample that begins
    /// later is preceded by silence.
    void SetStreamTime(double seconds);
    /// The end, in seconds from the container's start, of what has been taken so far.
    double GetStreamTime() const { return stream_time_.load(); }
    /// The range to deliver, in seconds; an end of 0.0 means no end. `span_end` is where the title's span
    /// ends (0.0 when unknown): the silence before the first sample is filled no further.
    void SetRange(double start, double end, double span_end);

    /// Whether the writer threw; its exception is kept, and nothing more is delivered.
    bool HasFailed() const { return failed_.load(); }
    /// Rethrows the writer's exception, when it threw.
    void RethrowFailure() const;
    /// Waits until a sample has been taken, the stream has ended or the writer failed, or at most
    /// `milliseconds`; false when the time ran out first.
    bool WaitForProgress(std::uint32_t milliseconds);

protected:
    Status CheckInputType(const MediaType& type) const override;
    void InputConnected(const MediaType& type) override;
    void Render(MediaSample& sample) override;
    void RenderEndOfStream() override;
    bool FollowsClock() const override { return false; }

private:
    struct Piece;
    void Take(const MediaSample& sample);
    std::vector<std::uint8_t> ToStereo16(std::span<const std::uint8_t> bytes, std::int64_t frames) const;
    void Deliver(std::span<const std::uint8_t> stereo, std::int64_t first_frame);
    void Progressed();
    std::int64_t InputFrameBytes() const;

    mutable std::mutex receive_mutex_;
    WaveFormatEx required_;
    WaveWriter writer_;
    double start_ = 0.0;
    double end_ = 0.0;
    double span_end_ = 0.0;

    // The continuous stream: its origin, and the frames taken since, gaps included.
    bool origin_known_ = false;
    bool first_sample_ = true;
    double origin_ = 0.0;
    std::int64_t position_ = 0;
    double last_duration_ = 0.0;
    std::atomic<double> stream_time_ = 0.0;

    std::exception_ptr failure_;
    std::atomic<bool> failed_ = false;
    std::mutex progress_mutex_;
    std::condition_variable progress_;
    std::uint64_t progress_count_ = 0;
};

/// Owns the sink of one sound-decoding run and carries what the run gives it.
class DidedWaveAdapter {
public:
    DidedWaveAdapter() : filter_(std::make_shared<DidedWaveFilter>()) {}

    void SetWaveFormat(const WaveFormatEx& format) { filter_->SetWaveFormat(format); }
    /// The sink filter, to be added to the graph.
    const std::shared_ptr<DidedWaveFilter>& GetFilter() const { return filter_; }
    void SetSampleCallback(WaveWriter writer) { filter_->SetSampleCallback(std::move(writer)); }
    void GetStreamTime(double& seconds) const { seconds = filter_->GetStreamTime(); }
    void SetStreamTime(double seconds) { filter_->SetStreamTime(seconds); }
    void SetRange(double start, double end, double span_end) { filter_->SetRange(start, end, span_end); }

private:
    std::shared_ptr<DidedWaveFilter> filter_;
};

}  // namespace DirectShow
