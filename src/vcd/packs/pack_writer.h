#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"

/// Lays the bytes of one pack of a Video CD or a Super Video CD out, front to back, into a caller's buffer.
/// Times are counts of the 90 kHz clock; the 33rd bit of a time field is always 0.
class PackWriter {
public:
    explicit PackWriter(std::span<std::uint8_t> out) : out_(out) {}

    std::size_t Position() const { return position_; }
    std::span<std::uint8_t> Rest() const { return out_.subspan(position_); }

    void Byte(std::uint8_t value) { Room(1)[0] = value; }
    void Bytes(std::span<const std::uint8_t> bytes) {
        std::memcpy(Room(bytes.size()).data(), bytes.data(), bytes.size());
    }
    void Fill(std::size_t count, std::uint8_t value) { std::memset(Room(count).data(), value, count); }
    /// The next `count` bytes, for the caller to fill.
    std::span<std::uint8_t> Take(std::size_t count) { return Room(count); }
    void U16(std::uint32_t value) {
        Byte(static_cast<std::uint8_t>(value >> 8));
        Byte(static_cast<std::uint8_t>(value));
    }
    void StartCode(std::uint8_t code) {
        const std::uint8_t prefix[] = {0x00, 0x00, 0x01, code};
        Bytes(prefix);
    }

    /// A 33-bit time in five bytes behind a 4-bit prefix, with a marker after each of its three parts: the
    /// form of an MPEG-1 SCR and of every PTS and DTS.
    void Time(std::uint8_t prefix, std::uint32_t time) {
        Byte(static_cast<std::uint8_t>(prefix << 4 | (time >> 29 & 0x06) | 0x01));
        Byte(static_cast<std::uint8_t>(time >> 22));
        Byte(static_cast<std::uint8_t>((time >> 14 & 0xFE) | 0x01));
        Byte(static_cast<std::uint8_t>(time >> 7));
        Byte(static_cast<std::uint8_t>(time << 1 | 0x01));
    }
    /// A 22-bit rate between two markers.
    void Rate(std::uint32_t rate) {
        Byte(static_cast<std::uint8_t>(0x80 | rate >> 15));
        Byte(static_cast<std::uint8_t>(rate >> 7));
        Byte(static_cast<std::uint8_t>(rate << 1 | 0x01));
    }
    /// A decoder buffer's size: '01' in a packet header, '11' in a system header, then the scale and 13 bits.
    void BufferSize(std::uint8_t prefix, std::uint32_t scale, std::uint32_t size) {
        Byte(static_cast<std::uint8_t>(prefix << 6 | scale << 5 | (size >> 8 & 0x1F)));
        Byte(static_cast<std::uint8_t>(size));
    }

    /// Throws unless the pack has exactly the size the caller gave it: the plan and the pack disagree.
    void Finish() const {
        if (position_ != out_.size())
            QK_X::Throw(msg::kInternalSoftwareError, "a pack of " + std::to_string(position_) +
                                                         " bytes instead of " + std::to_string(out_.size()));
    }

private:
    std::span<std::uint8_t> Room(std::size_t count) {
        if (count > out_.size() - position_)
            QK_X::Throw(msg::kInternalSoftwareError, "a pack longer than its sector");
        const std::span<std::uint8_t> room = out_.subspan(position_, count);
        position_ += count;
        return room;
    }

    std::span<std::uint8_t> out_;
    std::size_t position_ = 0;
};
