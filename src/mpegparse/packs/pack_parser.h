#pragma once

#include <cstdint>
#include <string_view>

#include "mpegparse/syntax/bit_extractor.h"

enum class PackType { Navigation, Video, MPEGAudio, AC3, PCM, DTS, SDDS, Subpicture, DIVX, Unknown };

/// What a packet carries, and where.
struct PackInfo {
    PackType type = PackType::Unknown;
    std::string_view name{};                ///< Empty for MPEG audio and for an unknown private sub-stream.
    std::uint8_t number = 0;                ///< Of a private sub-stream, within its kind.
    std::uint32_t payload_offset = 0;       ///< Where the PES header ends.
    std::uint32_t private_header_size = 0;  ///< From there to the elementary data.
    ByteSpan payload{};                     ///< The elementary data, within the packet.
};

/// Tells what a DVD pack carries from the MPEG-2 packet that follows its pack header.
class PackParser {
public:
    /// `packet` begins with its start code, and is borrowed.
    explicit PackParser(ByteSpan packet = {}) : packet_(packet) {}
    virtual ~PackParser() = default;

    /// A packet too short for its headers is `Unknown`, with no payload.
    virtual PackInfo Classify() const;

protected:
    ByteSpan Packet() const { return packet_; }
    void SetPacket(ByteSpan packet) { packet_ = packet; }

    /// All that the stream id alone tells.
    static PackInfo KindOfStream(std::uint8_t id);

private:
    ByteSpan packet_;
};
