#pragma once

#include "mpegparse/push/state_machine.h"

namespace MPEGSystemStreamParser {

/// What the parsers of all packets share: finding the start code, keeping within the stated length, and
/// stopping at the packet's end.
class PacketParser : public StateMachineBase {
public:
    std::uint8_t StreamId() const { return stream_id_; }

protected:
    explicit PacketParser(std::uint8_t stream_id) : stream_id_(stream_id) {}

    virtual bool AcceptsStreamId(std::uint8_t id) const { return id == stream_id_; }
    /// The first step of a packet, with its start code and length captured.
    virtual void BeginPacket() = 0;
    /// Each further step, up to the one that calls `PassPayload`.
    virtual void ContinuePacket() = 0;

    std::size_t BytesLeftInPacket() const { return packet_end_ - Position(); }
    /// Gives the rest of the packet to `child`, or skips it when that is null.
    void PassPayload(Base* child);
    /// As `Capture`, but the packet is rejected when it does not hold that much.
    void CaptureFromPacket(std::size_t count);
    /// Reports the packet as malformed and leaves what follows to the parent.
    void RejectPacket();

    void Step() final;

private:
    enum class State { BetweenPackets, Prefix, Inside, Payload };

    void EndPacket();

    std::uint8_t stream_id_;
    State state_ = State::BetweenPackets;
    std::uint64_t packet_end_ = 0;
};

/// Parses the MPEG-1 or MPEG-2 packets of one stream.
class PESParser : public PacketParser {
public:
    explicit PESParser(std::uint8_t stream_id) : PacketParser(stream_id) {}

    std::unique_ptr<Base> Clone() override { return std::make_unique<PESParser>(*this); }

protected:
    // Each is given a whole header, start code included, and reports its time stamps.
    virtual void ParseMPEG1PESHeader(ByteSpan header);
    virtual void ParseMPEG2PESHeader(ByteSpan header);
    // 33 bits, in 90 kHz ticks.
    virtual void OnPTS(std::uint64_t) {}
    virtual void OnDTS(std::uint64_t) {}
    /// Called after the header, and at each further step until it has called `PassPayload`.
    virtual void HandlePayload() { PassPayload(nullptr); }

    void BeginPacket() override;
    void ContinuePacket() final;

private:
    /// What has just been captured.
    enum class State { FieldStart, MPEG1Header, MPEG2FixedHeader, MPEG2Header, Payload };

    void OnFieldStart();
    void ReportTimestamps(BitExtractor& bits, unsigned count);

    State state_ = State::FieldStart;
};

}  // namespace MPEGSystemStreamParser
