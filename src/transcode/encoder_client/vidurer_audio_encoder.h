#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "transcode/encoder_client/vidurer_encoder.h"

/// The audio side of the encoder client: PCM of a source's layout in, the preset's audio out. It checks the
/// source against what the encoder takes, sizes the blocks it is written in and tells which audio format the
/// preset makes. A preset that also describes video gets neutral video settings.
class VidurerAudioEncoder : public VidurerEncoder {
public:
    /// The layout of the samples to come.
    class VEFAudioContext {
    public:
        virtual std::uint8_t Channels() const = 0;
        virtual std::uint32_t SampleRate() const = 0;
        virtual std::uint8_t BitsPerSample() const = 0;
        virtual ~VEFAudioContext() = default;
    };

    class SimpleVEFAudioContext : public VEFAudioContext {
    public:
        SimpleVEFAudioContext(std::uint8_t channels, std::uint32_t sample_rate, std::uint8_t bits_per_sample)
            : channels_(channels), sample_rate_(sample_rate), bits_per_sample_(bits_per_sample) {}

        std::uint8_t Channels() const override { return channels_; }
        std::uint32_t SampleRate() const override { return sample_rate_; }
        std::uint8_t BitsPerSample() const override { return bits_per_sample_; }

    private:
        std::uint8_t channels_;
        std::uint32_t sample_rate_;
        std::uint8_t bits_per_sample_;
    };

    /// The size of the sample buffer, in bytes.
    static constexpr std::uint32_t kBufferSize = 24'576;

    VidurerAudioEncoder(const std::u16string& source_path, const std::u16string& destination,
                        const VidurerPreset& preset, VEFAudioContext& context);

    /// Empties the buffer, then opens the pass.
    void Prepare() override;
    /// Writes what is buffered, then closes the pass.
    void FlushAndFinish();
    void Finish() override { FlushAndFinish(); }

    /// Writes the encode elsewhere; only before the first pass.
    void SetDestination(const std::u16string& destination);

    /// Writes `bytes` of the buffer's start as one block, widening mono to stereo in place first. Answers the
    /// library's status.
    std::uint32_t WriteBlock(std::uint32_t bytes);

    std::uint32_t GetSampleRate() const { return sample_rate_; }
    std::uint8_t GetBitsPerSample() const { return bits_per_sample_; }
    std::uint8_t GetSourceChannels() const { return source_channels_; }
    std::uint8_t GetEncoderChannels() const { return encoder_channels_; }
    /// An `eAudioSelector` value: 0 PCM, 1 Dolby Digital, 2 MPEG audio.
    std::uint32_t GetAudioFormat() const { return audio_format_; }
    /// Bytes of a chunk that the encoder must be given whole; 0 for none.
    std::uint32_t GetChunkBytes() const { return chunk_; }
    /// Two sample frames of the source, in bytes.
    std::uint32_t GetInputUnit() const { return input_unit_; }
    std::uint32_t GetBlockSize() const { return block_size_; }
    std::span<std::uint8_t> GetBuffer() { return buffer_; }
    std::uint32_t GetBufferedBytes() const { return buffered_; }
    void SetBufferedBytes(std::uint32_t bytes) { buffered_ = bytes; }

protected:
    void CommitOutputs(const std::string& video_file, const std::string& audio_file) override;
    const char* WritingErrorText() const override { return "Error writing audio samples"; }

private:
    void SetupAudioInput(VEFAudioContext& context);
    void SilenceVideo();
    void DeduceAudioFormat();
    void DuplicateMono(std::uint32_t& bytes);

    std::uint32_t sample_rate_ = 0;
    std::uint8_t bits_per_sample_ = 0;
    std::uint8_t source_channels_ = 0;
    std::uint8_t encoder_channels_ = 0;
    std::uint32_t audio_format_ = 0;
    std::uint32_t chunk_ = 0;
    bool duplicate_mono_ = false;
    std::uint32_t bytes_per_sample_ = 0;
    std::uint32_t input_unit_ = 0;
    std::uint32_t block_size_ = 0;
    std::array<std::uint8_t, kBufferSize> buffer_{};
    std::uint32_t buffered_ = 0;
};
