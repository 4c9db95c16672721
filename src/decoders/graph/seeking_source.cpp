/*
 * Keeps a start and a stop position for a streaming filter and answers seeking calls from them.
 * Callers' values pass through the subclass's conversions on the way in and out, so a change
 * between time formats leaves the stored numbers alone. One mutex guards the format and both
 * positions, and a subclass reads them together through `CurrentPositions`. Several methods call
 * the subclass's conversions with that mutex held; as it is not recursive, those overrides must
 * not call back into methods that lock it.
 */
#include "decoders/graph/seeking_source.h"

#include "decoders/graph/guids.h"

namespace DirectShow {

SeekingSource::SeekingSource(const Guid& class_id, Positioning positioning)
    : StreamingFilter(class_id), positioning_(positioning), positions_{.format = TimeFormats::kMediaTime} {}

SeekingSource::Positions SeekingSource::CurrentPositions() const {
    const std::lock_guard lock(mutex_);
    return positions_;
}

void SeekingSource::ResetPositions() {
    const std::lock_guard lock(mutex_);
    positions_ = {.format = TimeFormats::kMediaTime};
}

Status SeekingSource::GetCapabilities(std::uint32_t& capabilities) {
    capabilities = Capabilities();
    return kOk;
}

// Narrows the request to what the source has: asked for 0b0110 with only 0b0010 available, it
// leaves 0b0010 and answers `kFalse`. A request for nothing is `kOk`, since the comparison comes
// first.
Status SeekingSource::CheckCapabilities(std::uint32_t& capabilities) {
    const std::uint32_t asked = capabilities;
    capabilities &= Capabilities();
    if (capabilities == asked) return kOk;
    return capabilities != 0 ? kFalse : kFail;
}

Status SeekingSource::GetTimeFormat(Guid& format) {
    const std::lock_guard lock(mutex_);
    format = positions_.format;
    return kOk;
}

Status SeekingSource::SetTimeFormat(const Guid& format) {
    if (GetState() != FilterState::Stopped) return kWrongState;
    const Guid chosen = format.IsNull() ? TimeFormats::kMediaTime : format;
    if (IsFormatSupported(chosen) != kOk) return kInvalidArgument;
    const std::lock_guard lock(mutex_);
    // Choosing the current format again must return before the reset below, or choosing bytes
    // twice would lose the positions.
    if (chosen == positions_.format) return kOk;
    // The positions keep their place in the medium: bytes cannot be told in time, so they start over.
    if (chosen == TimeFormats::kByte || positions_.format == TimeFormats::kByte) {
        positions_.start = 0;
        positions_.stop = -1;
    }
    positions_.format = chosen;
    return kOk;
}

Status SeekingSource::GetDuration(std::int64_t& duration) {
    if (!CanPosition()) return kUnexpected;
    const std::lock_guard lock(mutex_);
    duration = DurationIn(positions_.format);
    return kOk;
}

Status SeekingSource::GetStopPosition(std::int64_t& stop) {
    if (!CanPosition()) return kUnexpected;
    const std::lock_guard lock(mutex_);
    // The -1 that stands for the end is a marker, not a time, so it is replaced by the duration
    // and never converted.
    stop = positions_.stop >= 0 ? FromMediaTime(positions_.stop, positions_.format)
                                : DurationIn(positions_.format);
    return kOk;
}

Status SeekingSource::GetCurrentPosition(std::int64_t& current) {
    if (!CanPosition()) return kUnexpected;
    const std::lock_guard lock(mutex_);
    current = FromMediaTime(positions_.start, positions_.format);
    return kOk;
}

Status SeekingSource::ConvertTimeFormat(std::int64_t& target, const Guid& target_format, std::int64_t source,
                                        const Guid& source_format) {
    Guid from;
    Guid to;
    {
        // A null format means the current one. Both are copied under the lock, and the conversion
        // then runs without it.
        const std::lock_guard lock(mutex_);
        from = source_format.IsNull() ? positions_.format : source_format;
        to = target_format.IsNull() ? positions_.format : target_format;
    }
    if (IsFormatSupported(from) != kOk || IsFormatSupported(to) != kOk) return kInvalidArgument;
    // Equal formats are settled before bytes are refused, so bytes to bytes succeeds.
    if (from == to) {
        target = source;
        return kOk;
    }
    if (from == TimeFormats::kByte || to == TimeFormats::kByte) return kNotImplemented;
    target = FromMediaTime(ToMediaTime(source, from), to);
    return kOk;
}

Status SeekingSource::SetPositions(std::int64_t* current, std::uint32_t current_flags, std::int64_t* stop,
                                   std::uint32_t stop_flags) {
    if (!CanPosition()) return kUnexpected;
    const std::lock_guard lock(mutex_);
    const auto place = [&](std::int64_t* value, std::uint32_t flags, std::int64_t& position,
                           std::int64_t base) {
        const std::uint32_t how = flags & kPositioningBitsMask;
        if (value == nullptr || how == kNoPositioning) return kOk;
        if (how != kAbsolutePositioning && positioning_ == Positioning::AbsoluteOnly) return kNotImplemented;
        const std::int64_t given = ToMediaTime(*value, positions_.format);
        std::int64_t placed = given;
        // A relative stop at the end counts from the start of the medium.
        if (how == kRelativePositioning) placed = (position < 0 ? 0 : position) + given;
        // An incremental value counts from `base`: with a new start of 500, an incremental stop of
        // 200 gives 700.
        if (how == kIncrementalPositioning) placed = base + given;
        if (placed < 0) return kInvalidArgument;
        position = placed;
        return kOk;
    };
    // Both places are worked out on a copy, so a failure in either leaves the stored positions
    // untouched.
    Positions placed = positions_;
    if (const Status status = place(current, current_flags, placed.start, positions_.start); Failed(status))
        return status;
    // The start is placed first because an incremental stop counts from the new start, not the old
    // one.
    if (const Status status = place(stop, stop_flags, placed.stop, placed.start); Failed(status))
        return status;
    positions_ = placed;
    return kOk;
}

Status SeekingSource::GetRate(double& rate) {
    rate = 1.0;
    return kOk;
}

Status SeekingSource::SetRate(double rate) { return rate == 1.0 ? kOk : kNotImplemented; }

}  // namespace DirectShow
