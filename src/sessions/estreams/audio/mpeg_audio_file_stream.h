#pragma once

#include "mpegparse/syntax/audio_frame_header.h"
#include "sessions/estreams/audio/audio_stream.h"

/// A file of MPEG audio. At 48 kHz its frames are all of one size. At the 44.1 kHz of a Video CD some have a
/// byte of padding, and each is found by its header.
///
/// A file of the same name with ".ts" appended may hold a timecode, of which the stream takes the format.
class MPEGAudioStream final : public AudioStream {
public:
    using AudioStream::AudioStream;
    std::unique_ptr<DVDBaseStream> Clone() const override { return CloneOf(*this); }

    /// Does not fail for a missing file.
    const AUInfo* GetAU() override;
    void Read(std::span<std::uint8_t> buffer, std::uint64_t position) override;

private:
    using Header = MPEGSystemStreamParser::AudioFrameHeader;

    std::unique_ptr<dvd_audio_stream> MakeLowerStream() override;
    void ReadParamsFromLowerStream() override;

    std::int32_t CountFrames() override;
    std::optional<Frame> FrameAt(std::int32_t index) override;
    std::optional<Frame> NextFrame() override;
    std::optional<Frame> PreviousFrame() override;
    std::uint64_t PayloadSize() override;

    bool HasEqualFrames() const;
    std::uint32_t UnpaddedSize() const;
    std::optional<Header> HeaderAt(std::uint64_t offset);
    /// Nothing unless a whole frame of this stream begins there.
    std::optional<Frame> FrameBeginningAt(std::uint64_t offset);
    /// The first frame at or after an offset.
    std::optional<Frame> FindFrame(std::uint64_t from);

    Header first_header_;
};
