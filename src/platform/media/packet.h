#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/ffmpeg/ffmpeg_owners.h"

namespace platform::media {

/// What the container says of a packet besides its bytes, such as samples to leave out at the start of the
/// sound or a new palette; only the decoders of this layer read it.
class PacketExtras;

/// A packet's bytes, read-only, in a buffer of the libraries that the zeroed padding their decoders read
/// past the end follows. The bytes have one owner: they move from the demuxer to the decoder with their
/// packet, and are copied only where a buffer of their own is asked for.
class PacketBytes {
public:
    PacketBytes() = default;
    /// A buffer of its own with a copy of `bytes`; throws `std::bad_alloc` when memory runs out.
    explicit PacketBytes(std::span<const std::uint8_t> bytes);
    /// `bytes`, which lie inside `buffer` and are padded as the libraries pad what they read.
    PacketBytes(ffmpeg::Buffer buffer, std::span<const std::uint8_t> bytes);
    PacketBytes(PacketBytes&& other) noexcept;
    PacketBytes& operator=(PacketBytes&& other) noexcept;
    ~PacketBytes();

    const std::uint8_t* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    auto begin() const { return bytes_.begin(); }
    auto end() const { return bytes_.end(); }
    operator std::span<const std::uint8_t>() const { return bytes_; }
    /// The buffer that holds the bytes, for a packet of the libraries to refer to; null when there are none.
    const AVBufferRef* Buffer() const { return buffer_.get(); }

    /// Equal bytes, wherever they lie.
    friend bool operator==(const PacketBytes& left, const PacketBytes& right);

private:
    ffmpeg::Buffer buffer_;
    std::span<const std::uint8_t> bytes_;
};

/// One packet of one stream, as the container stores it. Times are seconds from the container's start.
struct Packet {
    /// `StreamFacts::index` of its stream.
    std::int32_t stream = -1;
    PacketBytes data;
    std::optional<double> pts;
    std::optional<double> dts;
    /// 0.0 when the container gives none.
    double duration = 0.0;
    bool key = false;
    /// Where the packet starts in the medium, or -1 when the container does not say.
    std::int64_t position = -1;
    /// Null when there is nothing more to say.
    std::shared_ptr<const PacketExtras> extras;
};

}  // namespace platform::media
