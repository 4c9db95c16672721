/*
 * Ties a packet's bytes to the buffer that keeps them alive, whether copied into a new one or
 * taken over with it, and moves the two together.
 */
#include "platform/media/packet.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
}

namespace platform::media {

PacketBytes::PacketBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    // Without this check the sum below could wrap, and the copy would overrun a tiny buffer.
    if (bytes.size() > SIZE_MAX - AV_INPUT_BUFFER_PADDING_SIZE) throw std::bad_alloc();
    buffer_.reset(av_buffer_alloc(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (buffer_ == nullptr) throw std::bad_alloc();
    std::memcpy(buffer_->data, bytes.data(), bytes.size());
    // av_buffer_alloc leaves its memory uninitialised. The view set next leaves the padding out,
    // so 100 bytes still report a size of 100.
    std::memset(buffer_->data + bytes.size(), 0, AV_INPUT_BUFFER_PADDING_SIZE);
    bytes_ = {buffer_->data, bytes.size()};
}

PacketBytes::PacketBytes(ffmpeg::Buffer buffer, std::span<const std::uint8_t> bytes)
    : buffer_(std::move(buffer)), bytes_(bytes) {}

// Emptying the source's view keeps it from pointing into a buffer it no longer owns.
PacketBytes::PacketBytes(PacketBytes&& other) noexcept
    : buffer_(std::move(other.buffer_)), bytes_(std::exchange(other.bytes_, {})) {}

PacketBytes& PacketBytes::operator=(PacketBytes&& other) noexcept {
    buffer_ = std::move(other.buffer_);
    bytes_ = std::exchange(other.bytes_, {});
    return *this;
}

PacketBytes::~PacketBytes() = default;

bool operator==(const PacketBytes& left, const PacketBytes& right) {
    return std::ranges::equal(left.bytes_, right.bytes_);
}

}  // namespace platform::media
