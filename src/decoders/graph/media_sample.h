#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "decoders/graph/media_type.h"
#include "decoders/graph/reference_time.h"

namespace DirectShow {

/// The data of a sample that is made only when someone reads it: a decoded picture that no one may look at
/// need not be converted. Filling the same buffer twice gives the same bytes.
class PendingData {
public:
    virtual ~PendingData() = default;
    /// Writes the data into `bytes`, which holds the sample's length.
    virtual void Fill(std::span<std::uint8_t> bytes) const = 0;
};

/// One buffer passed downstream: a picture, a run of sound or a piece of a stream. The buffer has an
/// allocated size and, within it, a length of valid data.
class MediaSample {
public:
    explicit MediaSample(std::size_t allocated_size = 0);

    /// The allocated size of the buffer, not the length of the data in it.
    std::size_t GetSize() const { return buffer_.size(); }
    std::size_t GetActualDataLength() const { return length_; }
    /// False when `length` exceeds the allocated size.
    bool SetActualDataLength(std::size_t length);
    /// Grows the buffer to at least `size` bytes, keeping its data.
    void Reserve(std::size_t size);

    /// The data, made first when it is pending.
    std::uint8_t* GetPointer() {
        Realize();
        return buffer_.data();
    }
    const std::uint8_t* GetPointer() const {
        Realize();
        return buffer_.data();
    }
    std::span<std::uint8_t> Data() { return {GetPointer(), length_}; }
    std::span<const std::uint8_t> Data() const { return {GetPointer(), length_}; }
    /// The data of the current length is made by `pending` when it is first read, until the data is set
    /// again.
    void SetPending(std::shared_ptr<const PendingData> pending) { pending_ = std::move(pending); }
    /// Hands the pending data over to a receiver that keeps it, with the buffer that it is to fill: null
    /// when the data is made already.
    std::shared_ptr<const PendingData> TakePending() { return std::move(pending_); }
    /// Copies `bytes` in as the sample's data, growing the buffer when it must.
    void Assign(std::span<const std::uint8_t> bytes);
    /// Trades the sample's buffer for `buffer`, which is first grown to the sample's allocated size: a
    /// receiver keeps the data without a copy, and the sample keeps its size and length, its data now
    /// whatever `buffer` held. Pending data is made first, unless the receiver took it.
    void ExchangeBuffer(std::vector<std::uint8_t>& buffer);

    /// Start and stop of the sample, from the container's start; unset until `SetTime`.
    bool HasTime() const { return has_time_; }
    ReferenceTime GetStart() const { return start_; }
    ReferenceTime GetStop() const { return stop_; }
    void SetTime(ReferenceTime start, ReferenceTime stop);
    void ClearTime() { has_time_ = false; }

    /// A key frame, or sound that can be decoded from here.
    bool IsSyncPoint() const { return sync_point_; }
    void SetSyncPoint(bool sync_point) { sync_point_ = sync_point; }
    /// The first sample after a seek or a gap.
    bool IsDiscontinuity() const { return discontinuity_; }
    void SetDiscontinuity(bool discontinuity) { discontinuity_ = discontinuity; }
    /// Decoded only to reach a position, and not to be shown.
    bool IsPreroll() const { return preroll_; }
    void SetPreroll(bool preroll) { preroll_ = preroll; }

    /// A new type from this sample on, which a downstream filter must take or refuse.
    const MediaType* GetMediaType() const { return media_type_ ? &*media_type_ : nullptr; }
    void SetMediaType(std::optional<MediaType> type) { media_type_ = std::move(type); }

    /// The byte position of the sample's data in its file; -1 when it is not known.
    std::int64_t GetBytePosition() const { return byte_position_; }
    void SetBytePosition(std::int64_t position) { byte_position_ = position; }

private:
    void Realize() const;

    // Made on the first read, which may be through a const sample.
    mutable std::vector<std::uint8_t> buffer_;
    mutable std::shared_ptr<const PendingData> pending_;
    std::size_t length_ = 0;
    ReferenceTime start_ = 0;
    ReferenceTime stop_ = 0;
    bool has_time_ = false;
    bool sync_point_ = false;
    bool discontinuity_ = false;
    bool preroll_ = false;
    std::optional<MediaType> media_type_;
    std::int64_t byte_position_ = -1;
};

}  // namespace DirectShow
