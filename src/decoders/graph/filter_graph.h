#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "decoders/graph/filter.h"
#include "decoders/graph/media_control.h"
#include "decoders/graph/media_event.h"
#include "decoders/graph/presentation_facets.h"

namespace DirectShow {

class FilterCatalog;
class MediaSample;
class Pin;
struct MediaType;

/// A set of connected filters that is built, run and positioned as one. It holds its filters in the order
/// they were added, and owns them with its callers.
///
/// Building: filters are added under unique names; `ConnectDirect` joins two pins as they are, `Connect`
/// puts filters between them when it must, and `Render` takes an output to a renderer. Both try the
/// filters of the graph first (in graph order), then the catalogue's splitters, decoders, converters and
/// renderers.
///
/// Running: each streaming filter pushes from a thread of its own. Samples are presented on the reference
/// clock, the platform's unless one is set, and as fast as they come without one. Positions are media
/// time from the container's start; a seek of a running or paused graph stops it, positions its sources and
/// brings it back to its state.
///
/// The facets of a renderer (`IVideoWindow`, `IBasicVideo`, `IBasicAudio`) are the graph's while a
/// filter of it has them: `Find` answers null otherwise.
class FilterGraph : public IMediaControl,
                    public IMediaSeeking,
                    public IMediaPosition,
                    public IMediaEventEx,
                    public IMediaFilter {
public:
    /// The catalogue is borrowed; it is the process's by default.
    explicit FilterGraph(FilterCatalog* catalog = nullptr);
    FilterGraph(const FilterGraph&) = delete;
    FilterGraph& operator=(const FilterGraph&) = delete;
    /// Stops the graph and takes every filter out.
    ~FilterGraph() override;

    // Building.

    /// `kDuplicateName` when the name was taken and the filter got a numbered one. A filter in a graph
    /// already is refused (`kInvalidArgument`).
    Status AddFilter(const std::shared_ptr<Filter>& filter, std::u16string_view name);
    /// Disconnects the filter's pins first; `kNotInGraph` when it is not there.
    Status RemoveFilter(Filter& filter);
    /// The filters in the order they were added.
    std::vector<std::shared_ptr<Filter>> EnumFilters() const;
    /// `kNotFound` and null when no filter has the name.
    Status FindFilterByName(std::u16string_view name, std::shared_ptr<Filter>& filter) const;
    std::shared_ptr<Filter> FindFilterByName(std::u16string_view name) const;
    /// The graph's own hold on a filter of it; null for others.
    std::shared_ptr<Filter> Hold(const Filter& filter) const;

    Status ConnectDirect(Pin& output, Pin& input, const MediaType* type = nullptr);
    Status Disconnect(Pin& pin);
    Status Connect(Pin& output, Pin& input);
    /// `kOk`, `kPartialRender` when some stream found no renderer, `kCannotRender` when none did.
    Status Render(Pin& output);
    /// Adds a source for the file and renders it; `kCannotLoadSourceFilter` when no source takes it.
    Status RenderFile(const std::string& path);
    Status AddSourceFilter(const std::string& path, std::u16string_view name,
                           std::shared_ptr<Filter>& source);

    /// The first filter, in graph order, with facet T; null when none has it.
    template <class T>
    T* Find() const {
        for (const auto& filter : EnumFilters())
            if (auto* facet = dynamic_cast<T*>(filter.get())) return facet;
        return nullptr;
    }
    IBasicAudio* BasicAudio() const { return Find<IBasicAudio>(); }
    IBasicVideo* BasicVideo() const { return Find<IBasicVideo>(); }
    IVideoWindow* VideoWindow() const { return Find<IVideoWindow>(); }

    // IMediaControl.
    Status Run() override;
    Status Pause() override;
    Status Stop() override;
    Status GetState(std::uint32_t timeout_milliseconds, FilterState& state) override;

    // IMediaSeeking, over the seekable filters of the graph.
    Status GetCapabilities(std::uint32_t& capabilities) override;
    Status CheckCapabilities(std::uint32_t& capabilities) override;
    Status IsFormatSupported(const Guid& format) override;
    Status GetTimeFormat(Guid& format) override;
    Status SetTimeFormat(const Guid& format) override;
    Status GetDuration(std::int64_t& duration) override;
    Status GetStopPosition(std::int64_t& stop) override;
    Status GetCurrentPosition(std::int64_t& current) override;
    Status ConvertTimeFormat(std::int64_t& target, const Guid& target_format, std::int64_t source,
                             const Guid& source_format) override;
    Status SetPositions(std::int64_t* current, std::uint32_t current_flags, std::int64_t* stop,
                        std::uint32_t stop_flags) override;
    Status GetRate(double& rate) override;
    Status SetRate(double rate) override;

    // IMediaPosition.
    Status GetDuration(double& seconds) override;
    Status SetCurrentPosition(double seconds) override;
    Status GetCurrentPosition(double& seconds) override;
    Status GetStopTime(double& seconds) override;
    Status SetStopTime(double seconds) override;
    Status CanSeekForward(bool& can) override;
    Status CanSeekBackward(bool& can) override;

    // IMediaEventEx.
    Status GetEvent(std::int32_t& code, std::intptr_t& param1, std::intptr_t& param2,
                    std::uint32_t timeout_milliseconds) override;
    Status WaitForCompletion(std::uint32_t timeout_milliseconds, std::int32_t& code) override;
    Status FreeEventParams(std::int32_t code, std::intptr_t param1, std::intptr_t param2) override;
    Status SetNotifyWindow(Notify notify, std::intptr_t instance) override;
    Status SetNotifyFlags(std::uint32_t flags) override;
    Status GetNotifyFlags(std::uint32_t& flags) override;

    // IMediaFilter.
    Status SetSyncSource(std::shared_ptr<ReferenceClock> clock) override;
    Status GetSyncSource(std::shared_ptr<ReferenceClock>& clock) override;

    // For the filters of the graph, on any thread.

    /// Queues an event. `EventCodes::kComplete` is the graph's own, which renderers give through
    /// `RendererEnded`.
    void NotifyEvent(std::int32_t code, std::intptr_t param1, std::intptr_t param2);
    /// A renderer has had the end of its stream.
    void RendererEnded(const Filter& renderer);
    /// A paused renderer has what it shows first, or a streaming filter has ended.
    void ReadinessChanged();
    /// The reference-clock time at which a sample of `time` is due; false when the graph runs flat out.
    bool PresentationTime(ReferenceTime time, ReferenceTime& clock_time) const;
    /// Waits on the reference clock until `clock_time`; false when `interrupt` is asked to stop first.
    bool WaitForClock(ReferenceTime clock_time, std::stop_token interrupt);
    /// Whether a running graph's sample of `time` is due on the reference clock; always, without one.
    bool IsDue(ReferenceTime time) const;
    /// Whether the renderers take samples ahead of their time, to be rendered when they are due and looked
    /// for: on a manual clock, whose mover asks for the presentation of the time that it moved it to.
    bool DecodesAhead() const;
    /// A renderer has shown a sample of `time`.
    void Rendered(ReferenceTime time);

    FilterCatalog& Catalog() const { return *catalog_; }

    /// Waits, in real time, until a running graph has caught up with its reference clock: every streaming
    /// thread waits on the clock for a sample that is not yet due, or has ended, or every renderer that shows
    /// its samples on time holds one that is not yet due (once it has had to wait for them, several: the
    /// calls for the clock's next steps then answer at once). It renders the samples taken ahead that are
    /// due. What the renderers show is then the picture of the clock's present time, however far a manual
    /// clock was moved at once. Answers at once when the graph is not running or has no clock; gives up after
    /// a second (a source that waits for its data).
    void WaitForPresentation();

private:
    struct Event {
        std::int32_t code = 0;
        std::intptr_t param1 = 0;
        std::intptr_t param2 = 0;
    };

    void StopFilters();
    void PauseFilters();
    void RunFilters();
    std::vector<std::shared_ptr<Filter>> DownstreamFirst() const;
    bool RenderersReady() const;
    /// Whether nothing more can come to a paused renderer before the graph runs: each that still lacks its
    /// first sample is fed only by streaming threads that have ended or that another renderer holds.
    bool PrerollSettled() const;
    void WaitForRenderers();
    bool AnyRendererReady() const;
    /// Counts the changes of readiness and the renderers' clock waits begun.
    std::uint64_t ReadinessGeneration() const;
    /// Renders what is due of the samples taken ahead; answers whether every renderer that shows its samples
    /// on time, of one at least, holds `samples` that are still to come.
    bool PresentDue(std::size_t samples);
    /// Positions the sources and sets every filter paused; with `preroll`, waits for the renderers.
    void PauseFromStop(bool preroll);
    std::vector<IMediaSeeking*> SeekableFilters() const;
    /// Whether any filter can seek, without making the list of them: every read of the position asks.
    bool HasSeekableFilter() const;
    IMediaSeeking* SeekableFor(const Guid& format) const;
    ReferenceTime MediaDuration() const;
    ReferenceTime StreamPosition() const;
    Status ToMediaTime(std::int64_t value, const Guid& format, ReferenceTime& time) const;
    Status FromMediaTime(ReferenceTime time, const Guid& format, std::int64_t& value) const;
    /// Positions the sources while the graph is stopped, and brings it back to its state.
    Status Reposition(ReferenceTime current, ReferenceTime stop);
    void PositionSources();
    void ResetCompletion();
    Status ConnectVia(Pin& output, Pin& input, int depth);
    Status RenderFrom(Pin& output, int depth);
    /// Connects `output` to a free input of `filter`, then on to `input`, or to renderers when it is null.
    Status ConnectThrough(Pin& output, Filter& filter, Pin* input, int depth);
    Status RenderOutputs(Filter& filter, int depth);
    /// Queues `event` and wakes its waiters. `record`, when given, runs under the lock first: it records what
    /// the event reports, in the same hold of the lock, and answers false when the event is not to be queued.
    void PostEvent(const Event& event, const std::function<bool()>& record = {});
    std::u16string UniqueName(std::u16string_view name) const;
    bool InGraph(const Filter& filter) const;

    FilterCatalog* catalog_;
    std::vector<std::shared_ptr<Filter>> filters_;
    FilterState state_ = FilterState::Stopped;
    Guid time_format_;

    std::shared_ptr<ReferenceClock> clock_;
    ReferenceTime stream_start_ = 0;    ///< Reference-clock time of `segment_start_` while running.
    ReferenceTime segment_start_ = 0;   ///< Where the graph plays from.
    ReferenceTime stop_position_ = -1;  ///< -1 for the end.
    ReferenceTime paused_at_ = 0;       ///< Stream position while paused.
    std::atomic<ReferenceTime> last_rendered_ = -1;

    mutable std::mutex mutex_;  ///< Guards what follows, which streaming threads reach.
    std::condition_variable changed_;
    std::deque<Event> events_;
    std::vector<const Filter*> expected_renderers_;  ///< Connected renderers when the graph left stopped.
    std::vector<const Filter*> ended_renderers_;
    std::uint64_t readiness_generation_ = 0;    ///< Also counts the renderers' clock waits begun.
    std::multiset<ReferenceTime> clock_waits_;  ///< The clock times that renderers wait for.
    bool completed_ = false;
    std::int32_t completion_code_ = 0;
    Notify notify_;
    std::intptr_t notify_instance_ = 0;
    std::uint32_t notify_flags_ = 0;
};

}  // namespace DirectShow
