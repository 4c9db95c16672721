// Where a graph stands in its media, and how a caller moves it: the seeking interfaces over the filters
// that can seek, and the graph's own position on its clock.

#include <algorithm>

#include "decoders/graph/filter_graph.h"
#include "decoders/graph/guids.h"

namespace DirectShow {

// A filter counts as seekable if its object also implements IMediaSeeking. The pointers don't own
// anything, so they are good only while the filters live. They keep the order of filters_, which
// decides whom SeekableFor asks first.
std::vector<IMediaSeeking*> FilterGraph::SeekableFilters() const {
    std::vector<IMediaSeeking*> seekable;
    for (const auto& filter : filters_)
        if (auto* seeking = dynamic_cast<IMediaSeeking*>(filter.get())) seekable.push_back(seeking);
    return seekable;
}

bool FilterGraph::HasSeekableFilter() const {
    return std::ranges::any_of(
        filters_, [](const auto& filter) { return dynamic_cast<IMediaSeeking*>(filter.get()) != nullptr; });
}

// The answer is compared with kOk itself, because an unsupported format may be answered with
// kFalse, as the graph's own IsFormatSupported does.
IMediaSeeking* FilterGraph::SeekableFor(const Guid& format) const {
    for (auto* seeking : SeekableFilters())
        if (seeking->IsFormatSupported(format) == kOk) return seeking;
    return nullptr;
}

// The graph lasts as long as its longest stream: filters reporting 95 and 100 seconds give 100.
// Filters that can't tell are passed over, and 0 means that no length is known.
ReferenceTime FilterGraph::MediaDuration() const {
    ReferenceTime longest = 0;
    for (auto* seeking : SeekableFilters()) {
        std::int64_t duration = 0;
        if (Succeeded(seeking->GetDuration(duration))) longest = std::max(longest, duration);
    }
    return longest;
}

// A stopped graph stands at the start of its segment and a paused one where it was paused. A
// running one adds the clock time since the stream began: a segment from 10 s, 3 s into the run,
// stands at 13 s, or at 12 s if the stop is set there.
ReferenceTime FilterGraph::StreamPosition() const {
    std::unique_lock lock(mutex_);
    switch (state_) {
        case FilterState::Stopped: return segment_start_;
        case FilterState::Paused: return paused_at_;
        case FilterState::Running: break;
    }
    ReferenceTime position = segment_start_;
    if (clock_) {
        // The stream's start may still lie ahead of the clock; the position then waits at the
        // segment's start instead of falling before it.
        position = segment_start_ + std::max<ReferenceTime>(clock_->Now() - stream_start_, 0);
    } else if (last_rendered_ >= 0) {
        // Without a clock, the last rendered time is the best measure there is; a negative one
        // leaves the position at the segment's start.
        position = last_rendered_;
    }
    const ReferenceTime stop = stop_position_;
    // MediaDuration calls into the filters, so the lock is given up first and not held while their
    // code runs.
    lock.unlock();
    const ReferenceTime end = stop >= 0 ? stop : MediaDuration();
    // An end that isn't past the segment's start, such as an unknown duration of 0, sets no limit.
    return end > segment_start_ ? std::min(position, end) : position;
}

// Media time passes straight through. Other formats need a filter that knows them to convert, and
// without one the call fails and leaves the result untouched.
Status FilterGraph::ToMediaTime(std::int64_t value, const Guid& format, ReferenceTime& time) const {
    if (format == TimeFormats::kMediaTime) {
        time = value;
        return kOk;
    }
    auto* seeking = SeekableFor(format);
    if (!seeking) return kInvalidArgument;
    return seeking->ConvertTimeFormat(time, TimeFormats::kMediaTime, value, format);
}

Status FilterGraph::FromMediaTime(ReferenceTime time, const Guid& format, std::int64_t& value) const {
    if (format == TimeFormats::kMediaTime) {
        value = time;
        return kOk;
    }
    auto* seeking = SeekableFor(format);
    if (!seeking) return kInvalidArgument;
    return seeking->ConvertTimeFormat(value, format, time, TimeFormats::kMediaTime);
}

// Hands the graph's segment to its seekable filters. The format is set first, so that they read
// the numbers that follow as media time. A negative stop means none is set, and the filters are
// then told to leave theirs alone. They get pointers to local copies, so nothing they write back
// reaches the graph's own fields.
void FilterGraph::PositionSources() {
    std::int64_t current = segment_start_;
    std::int64_t stop = stop_position_;
    for (auto* seeking : SeekableFilters()) {
        seeking->SetTimeFormat(TimeFormats::kMediaTime);
        seeking->SetPositions(&current, kAbsolutePositioning, stop >= 0 ? &stop : nullptr,
                              stop >= 0 ? kAbsolutePositioning : kNoPositioning);
    }
}

// Moving means stopping the filters, setting the new segment and going back to the earlier state.
// A running graph goes through Pause and then Run; a paused one only through Pause. A negative
// start becomes 0, while a negative stop is kept, as it means no stop.
Status FilterGraph::Reposition(ReferenceTime current, ReferenceTime stop) {
    if (!HasSeekableFilter()) return kNotImplemented;
    const FilterState previous = state_;
    if (previous != FilterState::Stopped) StopFilters();
    {
        std::lock_guard lock(mutex_);
        segment_start_ = std::max<ReferenceTime>(current, 0);
        stop_position_ = stop;
        // Pause and Run have to start from a stopped graph, so the state is set along with the new
        // segment.
        state_ = FilterState::Stopped;
    }
    if (previous != FilterState::Stopped) Pause();
    if (previous == FilterState::Running) Run();
    return kOk;
}

Status FilterGraph::GetCapabilities(std::uint32_t& capabilities) {
    capabilities = 0;
    const auto seekable = SeekableFilters();
    if (seekable.empty()) return kNotImplemented;
    // The flags are joined, so the graph claims whatever at least one of its filters can do.
    for (auto* seeking : seekable) {
        std::uint32_t own = 0;
        if (Succeeded(seeking->GetCapabilities(own))) capabilities |= own;
    }
    return kOk;
}

// The argument goes in as the flags wanted and comes back as those available. Asking for 0111 when
// 0011 is there returns 0011 and kFalse; with no overlap the result is kFail. Asking for nothing
// gives kOk.
Status FilterGraph::CheckCapabilities(std::uint32_t& capabilities) {
    const std::uint32_t asked = capabilities;
    std::uint32_t have = 0;
    (void)GetCapabilities(have);
    capabilities = asked & have;
    if (capabilities == asked) return kOk;
    return capabilities ? kFalse : kFail;
}

Status FilterGraph::IsFormatSupported(const Guid& format) {
    if (format == TimeFormats::kMediaTime) return HasSeekableFilter() ? kOk : kFalse;
    return SeekableFor(format) ? kOk : kFalse;
}

Status FilterGraph::GetTimeFormat(Guid& format) {
    format = time_format_;
    return kOk;
}

// A refused format leaves the current one in force.
Status FilterGraph::SetTimeFormat(const Guid& format) {
    if (IsFormatSupported(format) != kOk) return kInvalidArgument;
    time_format_ = format;
    return kOk;
}

Status FilterGraph::GetDuration(std::int64_t& duration) {
    if (!HasSeekableFilter()) return kNotImplemented;
    return FromMediaTime(MediaDuration(), time_format_, duration);
}

// With no stop set, the stream runs to its end, so the duration is given as the stop.
Status FilterGraph::GetStopPosition(std::int64_t& stop) {
    if (!HasSeekableFilter()) return kNotImplemented;
    return FromMediaTime(stop_position_ >= 0 ? stop_position_ : MediaDuration(), time_format_, stop);
}

Status FilterGraph::GetCurrentPosition(std::int64_t& current) {
    if (!HasSeekableFilter()) return kNotImplemented;
    return FromMediaTime(StreamPosition(), time_format_, current);
}

// A null format on either side means the graph's current one. The value goes by way of media time,
// so the two formats may be served by different filters.
Status FilterGraph::ConvertTimeFormat(std::int64_t& target, const Guid& target_format, std::int64_t source,
                                      const Guid& source_format) {
    const Guid& from = source_format.IsNull() ? time_format_ : source_format;
    const Guid& to = target_format.IsNull() ? time_format_ : target_format;
    ReferenceTime time = 0;
    if (const Status status = ToMediaTime(source, from, time); Failed(status)) return status;
    return FromMediaTime(time, to, target);
}

Status FilterGraph::SetPositions(std::int64_t* current, std::uint32_t current_flags, std::int64_t* stop,
                                 std::uint32_t stop_flags) {
    if (!HasSeekableFilter()) return kNotImplemented;
    // Works out one new position in media time. A missing value or kNoPositioning keeps the
    // present one, and an absolute value replaces it.
    const auto resolve = [&](std::int64_t* value, std::uint32_t flags, ReferenceTime now,
                             ReferenceTime& result) -> Status {
        result = now;
        const std::uint32_t positioning = flags & kPositioningBitsMask;
        if (!value || positioning == kNoPositioning) return kOk;
        ReferenceTime time = 0;
        if (const Status status = ToMediaTime(*value, time_format_, time); Failed(status)) return status;
        if (positioning == kAbsolutePositioning) {
            result = time;
        } else {
            // A relative value is a distance, so what the format makes of 0 is subtracted from it
            // before it is added: from 30 s, a move of 5 s gives 35 s, even in a format whose zero
            // isn't media time 0.
            ReferenceTime zero = 0;
            if (const Status status = ToMediaTime(0, time_format_, zero); Failed(status)) return status;
            result = now + (time - zero);
        }
        return kOk;
    };
    ReferenceTime new_current = 0;
    ReferenceTime new_stop = 0;
    // Both positions are worked out before anything moves, so a value that can't be converted
    // leaves the graph where it was.
    if (const Status status = resolve(current, current_flags, StreamPosition(), new_current); Failed(status))
        return status;
    if (const Status status = resolve(stop, stop_flags, stop_position_, new_stop); Failed(status))
        return status;
    if ((current_flags & kPositioningBitsMask) == kNoPositioning || !current) {
        // The stop alone moves: the stream goes on from where it is.
        new_current = StreamPosition();
    }
    return Reposition(new_current, new_stop);
}

Status FilterGraph::GetRate(double& rate) {
    rate = 1.0;
    return kOk;
}

// Only normal speed is accepted, which matches the fixed 1.0 from GetRate.
Status FilterGraph::SetRate(double rate) { return rate == 1.0 ? kOk : kInvalidArgument; }

// This and the other overloads taking a double work in seconds, whatever time format is set. The
// result is zeroed first, so a graph that can't seek leaves 0.
Status FilterGraph::GetDuration(double& seconds) {
    seconds = 0.0;
    if (!HasSeekableFilter()) return kNotImplemented;
    seconds = ToSeconds(MediaDuration());
    return kOk;
}

Status FilterGraph::SetCurrentPosition(double seconds) {
    if (!HasSeekableFilter()) return kNotImplemented;
    return Reposition(FromSeconds(seconds), stop_position_);
}

Status FilterGraph::GetCurrentPosition(double& seconds) {
    seconds = 0.0;
    if (!HasSeekableFilter()) return kNotImplemented;
    seconds = ToSeconds(StreamPosition());
    return kOk;
}

Status FilterGraph::GetStopTime(double& seconds) {
    seconds = 0.0;
    if (!HasSeekableFilter()) return kNotImplemented;
    seconds = ToSeconds(stop_position_ >= 0 ? stop_position_ : MediaDuration());
    return kOk;
}

// Even a change of the stop alone goes through Reposition, so a playing graph is stopped and
// started again at its current position.
Status FilterGraph::SetStopTime(double seconds) {
    if (!HasSeekableFilter()) return kNotImplemented;
    return Reposition(StreamPosition(), FromSeconds(seconds));
}

// GetCapabilities clears the flags before it can fail, so the answer is false whenever the status
// is an error.
Status FilterGraph::CanSeekForward(bool& can) {
    std::uint32_t capabilities = 0;
    const Status status = GetCapabilities(capabilities);
    can = (capabilities & kCanSeekForwards) != 0;
    return status;
}

Status FilterGraph::CanSeekBackward(bool& can) {
    std::uint32_t capabilities = 0;
    const Status status = GetCapabilities(capabilities);
    can = (capabilities & kCanSeekBackwards) != 0;
    return status;
}

}  // namespace DirectShow
