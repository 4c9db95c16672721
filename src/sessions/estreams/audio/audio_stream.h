#pragma once

#include "sessions/estreams/audio/framed_audio_stream.h"
#include "sessions/estreams/reading/media_source.h"

struct PCMFileFormat;

/// Audio in a file of its own. `Read` gives it as a disc holds it: the frames without what lies between them,
/// and 16-bit words with the most significant byte first.
class AudioStream : public FramedAudioStream {
public:
    using FramedAudioStream::FramedAudioStream;

    // Without a file, the sizes follow from the bit rate.
    std::uint64_t Size(bool with_overhead) override;
    std::uint64_t Size(double from, double to, bool with_overhead) override;
    void RefreshStreamInfo() override { UpdateStreamInfo(GetMediaFileSpec()); }

    void CloseNavigation() override;
    void Read(std::span<std::uint8_t> buffer, std::uint64_t position) override;

protected:
    AudioStream(const AudioStream& other) : FramedAudioStream(other) {}

    /// Opens the media file as the source, and lends it to a parser.
    rt_stream& OpenRawFile();
    /// A parser of the media file, which has found the first frame. Messages name the `coding`.
    std::unique_ptr<dvd_audio_stream> Parsed(std::unique_ptr<dvd_audio_stream> lower,
                                             std::string_view coding);
    /// Makes the samples of a WAV or AIFF file the source, and stores their format in the description.
    std::unique_ptr<dvd_audio_stream> OpenSamples(PCMFileFormat (*read_header)(rt_stream&));

    MediaSource& Source() { return *source_; }
    std::uint64_t DataSize() const override { return source_->Size(); }

private:
    void CheckEnd() const override;
    void WriteStreamInfo() override;
    /// From `offset` bytes into payload that runs unbroken from `start` in the file.
    void ReadPayload(std::uint64_t start, std::uint64_t offset, std::span<std::uint8_t> bytes);

    ref_ptr<file_rt_stream> file_;
    std::optional<MediaSource> source_;
};

class WaveStream final : public AudioStream {
public:
    using AudioStream::AudioStream;
    std::unique_ptr<DVDBaseStream> Clone() const override { return CloneOf(*this); }

private:
    std::unique_ptr<dvd_audio_stream> MakeLowerStream() override;
};

class AIFFStream final : public AudioStream {
public:
    using AudioStream::AudioStream;
    std::unique_ptr<DVDBaseStream> Clone() const override { return CloneOf(*this); }

private:
    std::unique_ptr<dvd_audio_stream> MakeLowerStream() override;
};

/// Samples in the order of a disc, without a header. The file is measured only once its format is given.
class PCMAudioStream final : public AudioStream {
public:
    using AudioStream::AudioStream;
    std::unique_ptr<DVDBaseStream> Clone() const override { return CloneOf(*this); }

    void UpdateStreamInfo(const FileSpec& media) override;
    void SetupAudioFormat(const RawAudioFormat& format) override { DescribeAs(format); }
    void ParseMedia(const StreamProgress&) override { Describe(); }

private:
    std::unique_ptr<dvd_audio_stream> MakeLowerStream() override;
};

class AC3AudioStream final : public AudioStream {
public:
    using AudioStream::AudioStream;
    std::unique_ptr<DVDBaseStream> Clone() const override { return CloneOf(*this); }

private:
    std::unique_ptr<dvd_audio_stream> MakeLowerStream() override;
};

class DTSAudioStream final : public AudioStream {
public:
    using AudioStream::AudioStream;
    std::unique_ptr<DVDBaseStream> Clone() const override { return CloneOf(*this); }

private:
    std::unique_ptr<dvd_audio_stream> MakeLowerStream() override;
};
