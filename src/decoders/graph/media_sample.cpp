/*
 * Holds a sample's bytes in a buffer whose size is kept apart from the length of valid data, and
 * runs a pending fill just before the bytes are needed.
 */
#include "decoders/graph/media_sample.h"

#include <algorithm>

namespace DirectShow {

MediaSample::MediaSample(std::size_t allocated_size) : buffer_(allocated_size) {}

bool MediaSample::SetActualDataLength(std::size_t length) {
    if (length > buffer_.size()) return false;
    length_ = length;
    return true;
}

void MediaSample::Reserve(std::size_t size) {
    if (size > buffer_.size()) buffer_.resize(size);
}

void MediaSample::Realize() const {
    if (!pending_) return;
    // Moved out first, so that later reads do not fill again; the length filled is the one set by
    // now.
    const std::shared_ptr<const PendingData> pending = std::move(pending_);
    pending->Fill({buffer_.data(), length_});
}

void MediaSample::Assign(std::span<const std::uint8_t> bytes) {
    pending_.reset();
    Reserve(bytes.size());
    std::copy(bytes.begin(), bytes.end(), buffer_.begin());
    length_ = bytes.size();
}

void MediaSample::ExchangeBuffer(std::vector<std::uint8_t>& buffer) {
    Realize();
    // Keeps `length_` within the buffer: 40 bytes traded for 100 become 100.
    if (buffer.size() < buffer_.size()) buffer.resize(buffer_.size());
    buffer_.swap(buffer);
}

void MediaSample::SetTime(ReferenceTime start, ReferenceTime stop) {
    start_ = start;
    stop_ = stop;
    has_time_ = true;
}

}  // namespace DirectShow
