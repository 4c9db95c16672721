#pragma once

#include "core/media/stream_id.h"
#include "mpegparse/push/pes_parser.h"
#include "storage/dvd_video/nav_pack_records.h"

namespace MPEGSystemStreamParser {

struct AC3SubstreamHeader {
    std::uint8_t sub_stream_id = 0;
    std::uint8_t number_of_frame_headers = 0;
    /// Counts from the field's own last byte; 0 when no access unit begins in the packet.
    std::uint16_t first_access_unit_pointer = 0;
};

struct LPCMSubstreamHeader : AC3SubstreamHeader {
    bool audio_emphasis_flag = false;
    bool audio_mute_flag = false;
    std::uint8_t audio_frame_number = 0;
    std::uint8_t quantization_word_length = 0;
    std::uint8_t audio_sampling_frequency = 0;
    std::uint8_t number_of_audio_channels = 0;  ///< One less than there are.
    std::uint8_t dynamic_range_control = 0;
};

/// How much of a packet's data precedes its first access unit. `header_size` includes the sub-stream id.
std::size_t BytesBeforeAccessUnit(const AC3SubstreamHeader& header, std::size_t header_size);

/// Private stream 1: gives the elementary data of each AC-3, LPCM and subpicture sub-stream to that
/// sub-stream's parser, which starts at an access unit. Other sub-streams are skipped.
class PS1PacketParser : public PESParser {
public:
    PS1PacketParser() : PESParser(stream_id::kPrivate1) {}

    std::unique_ptr<Base> Clone() override { return std::make_unique<PS1PacketParser>(std::move(*this)); }

protected:
    /// With the id itself; 0 for a sub-stream that is skipped.
    virtual std::size_t SubstreamHeaderSize(std::uint8_t id) const;
    virtual bool HasSubstreamParser(std::uint8_t id) const { return substream_parsers_.Has(id); }
    /// Asked once for each packet, after its private header has been reported.
    virtual Base* GetSubstreamParser(std::uint8_t id);
    virtual std::unique_ptr<Base> CreateSubstreamParser(std::uint8_t /*id*/) { return nullptr; }
    virtual void OnAC3Header(const AC3SubstreamHeader&) {}
    virtual void OnLPCMHeader(const LPCMSubstreamHeader&) {}

    /// Turning this on from a header callback restarts `BytesOffered` of that packet's sub-stream parser.
    void SetResetSubstreamCount(bool reset) { reset_count_ = reset; }

    void BeginPacket() override;
    void HandlePayload() override;
    void Finish() override;

private:
    /// Where in the payload the parser stands.
    enum class State { Start, AfterId, AfterHeader, AtFirstAccessUnit };

    void OnSubstreamHeaderCaptured();
    /// Returns the bytes between the header and the first access unit.
    std::size_t ParseSubstreamHeader(ByteSpan header);

    State state_ = State::Start;
    bool reset_count_ = false;
    Base* substream_parser_ = nullptr;
    ChildParsers substream_parsers_;
};

/// Private stream 2: reports the two packets of a DVD navigation pack and skips all others.
class PS2PacketParser : public PacketParser {
public:
    PS2PacketParser() : PacketParser(stream_id::kPrivate2) {}

    std::unique_ptr<Base> Clone() override { return std::make_unique<PS2PacketParser>(*this); }

protected:
    virtual void OnPCI(const PCI_GI&) {}
    virtual void OnDSI(const DSI_GI&) {}

    void BeginPacket() final;
    void ContinuePacket() final;
};

}  // namespace MPEGSystemStreamParser
