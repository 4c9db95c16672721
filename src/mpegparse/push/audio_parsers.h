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

/// Reports the format of an AC-3 stream once, from its first frame. Each block of `kCaptureLimit` bytes
/// before that goes to `OnError` with an `audio_status`; a shorter stream is examined when it is finished.
class AC3FrameParser : public StateMachineBase {
public:
    std::unique_ptr<Base> Clone() override { return std::make_unique<AC3FrameParser>(*this); }

protected:
    virtual void OnFrameInfo(const AC3FrameInfo&) {}

    void Step() override;
    void Finish() override { ProcessFrame(); }

private:
    void ProcessFrame();

    bool done_ = false;
};

}  // namespace MPEGSystemStreamParser
