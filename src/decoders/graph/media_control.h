#pragma once

#include <cstdint>
#include <memory>
#include <stop_token>

#include "decoders/graph/filter.h"
#include "decoders/graph/guid.h"
#include "decoders/graph/reference_time.h"
#include "decoders/graph/status.h"

/// The facets through which a caller runs and positions a graph. The graph has them all; a source or a
/// splitter that can seek has `IMediaSeeking` too, through which the graph positions it.
namespace DirectShow {

/// Runs, pauses and stops a graph. Each change is complete on return.
class IMediaControl {
public:
    virtual ~IMediaControl() = default;

    virtual Status Run() = 0;
    virtual Status Pause() = 0;
    virtual Status Stop() = 0;
    /// The state reached; `kOk`, since no change is left under way.
    virtual Status GetState(std::uint32_t timeout_milliseconds, FilterState& state) = 0;
};

/// Positions in the time format chosen: media time (100 ns units) unless it is set to frames or bytes.
class IMediaSeeking {
public:
    enum Capability : std::uint32_t {
        kCanSeekAbsolute = 0x1,
        kCanSeekForwards = 0x2,
        kCanSeekBackwards = 0x4,
        kCanGetCurrentPos = 0x8,
        kCanGetStopPos = 0x10,
        kCanGetDuration = 0x20,
    };
    enum Positioning : std::uint32_t {
        kNoPositioning = 0,
        kAbsolutePositioning = 1,
        kRelativePositioning = 2,
        kIncrementalPositioning = 3,
        kPositioningBitsMask = 3,
    };

    virtual ~IMediaSeeking() = default;

    virtual Status GetCapabilities(std::uint32_t& capabilities) = 0;
    /// Keeps in `capabilities` those that the object has: `kOk` all, `kFalse` some, `kFail` none.
    virtual Status CheckCapabilities(std::uint32_t& capabilities) = 0;
    /// `kOk` when the format can be set, else `kFalse`.
    virtual Status IsFormatSupported(const Guid& format) = 0;
    virtual Status GetTimeFormat(Guid& format) = 0;
    virtual Status SetTimeFormat(const Guid& format) = 0;
    virtual Status GetDuration(std::int64_t& duration) = 0;
    virtual Status GetStopPosition(std::int64_t& stop) = 0;
    virtual Status GetCurrentPosition(std::int64_t& current) = 0;
    virtual Status ConvertTimeFormat(std::int64_t& target, const Guid& target_format, std::int64_t source,
                                     const Guid& source_format) = 0;
    /// Either position may be null, or its flags `kNoPositioning`, to leave it as it is.
    virtual Status SetPositions(std::int64_t* current, std::uint32_t current_flags, std::int64_t* stop,
                                std::uint32_t stop_flags) = 0;
    virtual Status GetRate(double& rate) = 0;
    virtual Status SetRate(double rate) = 0;
};

/// A stop time before the start, which a graph takes for none: it plays to the end of its source.
inline constexpr double kNoStopTime = -1;

/// Positions of a graph in seconds.
class IMediaPosition {
public:
    virtual ~IMediaPosition() = default;

    virtual Status GetDuration(double& seconds) = 0;
    virtual Status SetCurrentPosition(double seconds) = 0;
    virtual Status GetCurrentPosition(double& seconds) = 0;
    virtual Status GetStopTime(double& seconds) = 0;
    virtual Status SetStopTime(double seconds) = 0;
    virtual Status CanSeekForward(bool& can) = 0;
    virtual Status CanSeekBackward(bool& can) = 0;
    virtual Status GetRate(double& rate) = 0;
    virtual Status SetRate(double rate) = 0;
};

/// The clock on which a graph presents its samples: the platform's monotonic clock, which a test can
/// stand still and advance.
class ReferenceClock {
public:
    virtual ~ReferenceClock() = default;

    virtual ReferenceTime Now() const;
    /// Waits until `time`; false when `interrupt` is asked to stop first.
    virtual bool WaitUntil(ReferenceTime time, std::stop_token interrupt) const;
    /// Whether only the one who moves it moves the clock, as a test or a player that runs at its own pace.
    virtual bool IsManual() const;

    /// The one clock of the process.
    static std::shared_ptr<ReferenceClock> Platform();
};

/// Chooses a graph's reference clock. Without one, the graph runs flat out.
class IMediaFilter {
public:
    virtual ~IMediaFilter() = default;

    virtual Status SetSyncSource(std::shared_ptr<ReferenceClock> clock) = 0;
    /// `kFalse` and null when there is none.
    virtual Status GetSyncSource(std::shared_ptr<ReferenceClock>& clock) = 0;
};

}  // namespace DirectShow
