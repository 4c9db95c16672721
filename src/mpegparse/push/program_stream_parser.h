#pragma once

#include "mpegparse/push/state_machine.h"

namespace MPEGSystemStreamParser {

/// The fixed fields of a system header.
struct SystemHeader {
    std::uint32_t rate_bound = 0;
    std::uint32_t audio_bound = 0;
    bool fixed_flag = false;
    bool CSPS_flag = false;
    bool system_audio_lock_flag = false;
    bool system_video_lock_flag = false;
    std::uint32_t video_bound = 0;
    bool packet_rate_restriction_flag = false;
};

/// Walks the packs of an MPEG-1 system stream or MPEG-2 program stream, and hands each packet, from its start
/// code on, to the sub-parser of its stream.
class ProgramStreamParser : public StateMachineBase {
public:
    std::unique_ptr<Base> Clone() override { return std::make_unique<ProgramStreamParser>(std::move(*this)); }

    /// The position of the latest pack start code.
    std::uint64_t PackStart() const { return pack_start_; }

protected:
    // Headers come with their start code, and without stuffing.
    virtual void OnMPEG1PackHeader(ByteSpan) {}
    virtual void OnMPEG2PackHeader(ByteSpan) {}
    virtual void ParseSystemHeader(ByteSpan header);
    virtual void OnSystemHeader(const SystemHeader&) {}
    /// The parser must stop at the end of each packet. Without one, the stream's packets are skipped.
    virtual std::unique_ptr<Base> CreateSubParser(std::uint8_t /*stream_id*/) { return nullptr; }

    void Step() override;
    void Finish() override;

private:
    enum class State {
        SeekingPack,
        BetweenPackets,
        PackHeader,
        MPEG2PackHeader,
        SystemHeader,
        UnwantedPacket
    };

    void OnStartCode(std::uint8_t code);
    void OnPackHeaderCaptured();
    void CaptureHeader(State state, std::size_t size);

    State state_ = State::SeekingPack;
    std::uint64_t pack_start_ = 0;
    ChildParsers sub_parsers_;
};

/// The top of a tree for input of unknown kind. The first pack or sequence header settles the kind for good;
/// a bare PES packet settles it for that packet.
class MPEGStreamParser : public StateMachineBase {
protected:
    // The subclass owns the children. Answering null skips the rest of the input.

    /// The parser's positions become those of the whole input, whatever came before the first pack.
    virtual ProgramStreamParser* GetProgramStreamParser() = 0;
    virtual Base* GetPESParser(std::uint8_t stream_id) = 0;
    /// The parser's stream begins with the sequence header that lies at `Position()` during this call.
    virtual Base* GetVideoParser() = 0;

    void Step() override;
};

}  // namespace MPEGSystemStreamParser
