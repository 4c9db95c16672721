#pragma once

#include "mpegparse/push/state_machine.h"
#include "mpegparse/syntax/audio_frame_header.h"

namespace MPEGSystemStreamParser {

/// Reports every frame of an MPEG audio stream, as soon as the last byte of its header has been fed. Bytes
/// that are no header with a known frame length are searched through.
class AudioElementaryParser : public StateMachineBase {
public:
    std::unique_ptr<Base> Clone() override { return std::make_unique<AudioElementaryParser>(*this); }

protected:
    virtual void OnFrameHeader(const AudioFrameHeader&) {}

    void Step() override;

private:
    void SearchOnInCapture();

    bool at_sync_byte_ = false;
};

struct AC3FrameInfo {
    std::uint32_t bit_rate = 0;       ///< Bits per second.
    std::uint32_t sampling_rate = 0;  ///< Hz.
    std::uint32_t channels = 0;       ///< The LFE channel included.
};

/// Reports the format of an AC-3 stream once, from its first frame that passes its check among those that
/// begin in as many bytes as an AC-3 file is probed for, or from its first frame where none does. Each block
/// of `kCaptureLimit` bytes before its first frame goes to `OnError` with an `audio_status`; a shorter stream
/// is examined when it is finished.
class AC3FrameParser : public StateMachineBase {
public:
    std::unique_ptr<Base> Clone() override { return std::make_unique<AC3FrameParser>(*this); }

protected:
    virtual void OnFrameInfo(const AC3FrameInfo&) {}

    void Step() override;
    void Finish() override { ProcessFrame(true); }

private:
    void ProcessFrame(bool finishing);

    std::vector<std::uint8_t> frames_;  ///< From the block in which the first frame begins.
    bool done_ = false;
};

}  // namespace MPEGSystemStreamParser
