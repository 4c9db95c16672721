#pragma once

#include <cstdint>
#include <mutex>

#include "decoders/graph/media_control.h"
#include "decoders/graph/streaming_filter.h"

namespace DirectShow {

/// The `IMediaSeeking` of a filter that streams a medium from a start to a stop position. It keeps the time
/// format and the two positions, the stop -1 for the end, under a lock of its own, since the streaming
/// thread reads them. The filter over it says which capabilities and formats it has, how a position in
/// each format is told in media time (100 ns units) and back, and how long the medium is.
///
/// Positions are kept in media time, or in bytes while the format is bytes: changing to or from bytes
/// starts them over.
class SeekingSource : public StreamingFilter, public IMediaSeeking {
public:
    Status GetCapabilities(std::uint32_t& capabilities) override;
    Status CheckCapabilities(std::uint32_t& capabilities) override;
    Status GetTimeFormat(Guid& format) override;
    /// `kWrongState` unless the filter is stopped.
    Status SetTimeFormat(const Guid& format) override;
    Status GetDuration(std::int64_t& duration) override;
    Status GetStopPosition(std::int64_t& stop) override;
    Status GetCurrentPosition(std::int64_t& current) override;
    /// Between bytes and time: `kNotImplemented`.
    Status ConvertTimeFormat(std::int64_t& target, const Guid& target_format, std::int64_t source,
                             const Guid& source_format) override;
    Status SetPositions(std::int64_t* current, std::uint32_t current_flags, std::int64_t* stop,
                        std::uint32_t stop_flags) override;
    /// Only the normal rate.
    Status GetRate(double& rate) override;
    Status SetRate(double rate) override;

protected:
    /// Where a run starts and stops.
    struct Positions {
        Guid format;
        std::int64_t start = 0;
        std::int64_t stop = -1;  ///< -1 for the end.
    };

    /// A source that takes relative and incremental positions as well as absolute ones, or only these.
    enum class Positioning : std::uint8_t { AbsoluteOnly, AnyKind };

    SeekingSource(const Guid& class_id, Positioning positioning);

    Positions CurrentPositions() const;
    /// Media time, and the whole medium.
    void ResetPositions();

    /// Whether there is a medium to position; without one, positions answer `kUnexpected`.
    virtual bool CanPosition() const { return true; }
    /// The capabilities of `IMediaSeeking::Capability` that the source has.
    virtual std::uint32_t Capabilities() const = 0;
    /// A position in `format` (not bytes) told in media time, and back.
    virtual std::int64_t ToMediaTime(std::int64_t value, const Guid& format) const = 0;
    virtual std::int64_t FromMediaTime(std::int64_t time, const Guid& format) const = 0;
    /// The medium's length in `format`.
    virtual std::int64_t DurationIn(const Guid& format) const = 0;

private:
    const Positioning positioning_;
    mutable std::mutex mutex_;  ///< Guards the positions, which the streaming thread reads.
    Positions positions_;
};

}  // namespace DirectShow
