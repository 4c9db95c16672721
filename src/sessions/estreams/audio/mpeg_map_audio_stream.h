#pragma once

#include <vector>

#include "mpegparse/audio/audio_frame_size_sequence.h"
#include "sessions/estreams/audio/framed_audio_stream.h"
#include "sessions/estreams/reading/program_stream_reader.h"

/// Audio inside a program stream, a VOB set or a Video CD track. Its frames are known from the description
/// alone, and its bytes are demultiplexed from the last entry of its MPEG map that is not after the frame.
class AudioStreamMPEGMap : public FramedAudioStream {
public:
    using FramedAudioStream::FramedAudioStream;

    void SetupAudioFormat(const RawAudioFormat& format) override { DescribeAs(format); }
    void CloseNavigation() override;
    void Read(std::span<std::uint8_t> buffer, std::uint64_t position) override;

protected:
    AudioStreamMPEGMap(const AudioStreamMPEGMap& other) : FramedAudioStream(other) {}

    std::uint64_t DataSize() const override;

private:
    struct AccessPoint {
        std::uint64_t offset;  ///< In the audio stream.
        ProgramStreamReader::EntryStart start;
    };

    void WriteStreamInfo() override;
    void OpenReader();
    std::vector<AccessPoint> ListAccessPoints(const Stream::MPEGMapEditor& map);

    // From the first read on.
    std::optional<ProgramStreamReader> reader_;
    std::vector<AccessPoint> access_points_;
};

class PCMAudioStreamMPEGMap final : public AudioStreamMPEGMap {
public:
    using AudioStreamMPEGMap::AudioStreamMPEGMap;
    std::unique_ptr<DVDBaseStream> Clone() const override { return CloneOf(*this); }

private:
    std::unique_ptr<dvd_audio_stream> MakeLowerStream() override;
};

class AC3AudioStreamMPEGMap final : public AudioStreamMPEGMap {
public:
    using AudioStreamMPEGMap::AudioStreamMPEGMap;
    std::unique_ptr<DVDBaseStream> Clone() const override { return CloneOf(*this); }

private:
    std::unique_ptr<dvd_audio_stream> MakeLowerStream() override;
};

/// Knows from the map which frames have a byte of padding.
class MPEGAudioStreamMPEGMap final : public AudioStreamMPEGMap {
public:
    using AudioStreamMPEGMap::AudioStreamMPEGMap;
    MPEGAudioStreamMPEGMap(const MPEGAudioStreamMPEGMap& other) : AudioStreamMPEGMap(other) {}
    std::unique_ptr<DVDBaseStream> Clone() const override { return CloneOf(*this); }

private:
    std::unique_ptr<dvd_audio_stream> MakeLowerStream() override;
    std::int32_t CountFrames() override;
    std::optional<Frame> FrameAt(std::int32_t index) override;
    std::uint64_t PayloadSize() override { return payload_size_; }

    Frame WalkTo(std::uint32_t index);

    std::optional<AudioFrameSizeSequence> sizes_;
    std::uint64_t cursor_offset_ = 0;  ///< Of the frame at the cursor of `sizes_`.
    std::uint64_t payload_size_ = 0;
};
