#pragma once

#include <cstdint>
#include <string>

/// What a host's progress sink may also hear of a transcode: which source is encoded, at which stage, and
/// in which pass. The transcode finds it beside the sink by a dynamic cast.
class ExtendedTranscodeInfo {
public:
    enum Stage : std::int32_t { kVideoEncode = 0, kAudioEncode = 1, kFinished = 2 };

    virtual ~ExtendedTranscodeInfo() = default;

    /// The leaf name of the source of the encode that starts.
    virtual void SetSourceName(const std::u16string& name) = 0;
    /// The pass about to run, from 1.
    virtual void SetPassNumber(std::uint32_t pass) = 0;
    virtual void SetPassCount(std::uint32_t passes) = 0;
    virtual void SetStage(std::int32_t stage) = 0;
};
