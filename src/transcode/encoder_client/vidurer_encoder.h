#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "transcode/encoder_library/input_props.h"
#include "transcode/encoder_library/push_encoder.h"

struct VidurerPreset;

/// One encode through the encoder library: loads the preset, learns what it encodes and what input it
/// takes, turns the multiplexer off, sets the destination and runs the passes. After the last pass the
/// library's output of the wanted medium is moved onto the destination and the other is deleted. Failures
/// throw the classes of `TranscodeExceptions`, `EncoderSetupError` unless another is named.
///
///     for (std::uint32_t pass = 0; pass < encoder.GetPassCount(); ++pass) {
///         encoder.Prepare();
///         ... write ...
///         encoder.Finish();
///     }
class VidurerEncoder {
public:
    /// A count or word with this bit takes any value.
    static constexpr std::uint32_t kAnyValue = 0x40000000;

    struct FrameSize {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };
    struct VideoCaps {
        std::uint32_t types = 0;
        std::uint32_t color_spaces = 0;
        std::array<float, 2> frame_rates{};  ///< The lowest and the highest.
        std::uint32_t size_count = 0;
        std::array<FrameSize, 8> sizes{};
    };
    struct CountedValues {
        std::uint32_t count = 0;
        std::array<std::uint32_t, 16> values{};
    };
    struct AudioCaps {
        std::uint32_t chunk = 0;  ///< Sample frames.
        std::uint32_t types = 0;
        std::uint32_t channels = 0;
        std::uint32_t encodings = 0;
        CountedValues sample_rates;
        std::uint32_t sample_sizes = 0;
        CountedValues channel_modes;
    };

    VidurerEncoder(const VidurerEncoder&) = delete;
    VidurerEncoder& operator=(const VidurerEncoder&) = delete;
    /// Ends an open pass; the outputs of an encode that did not finish are the library's to delete.
    virtual ~VidurerEncoder();

    /// Opens the next pass; one beyond the pass count throws `InexplicableValueError` -101.
    virtual void Prepare();
    /// Closes the pass. After the last one the output is committed; a failed close throws
    /// `ErrorWritingSamples` and commits nothing.
    virtual void Finish();

    std::uint32_t GetPassCount() const { return pass_count_; }
    std::uint32_t GetCurrentPass() const { return current_pass_; }
    bool IsWriting() const { return writing_; }

    /// Moves a size that the encoder does not take to the nearest it does: one that shares a dimension
    /// first, else the nearest by squared distance. Unchanged when every size is taken.
    void SnapFrameSize(std::uint32_t& height, std::uint32_t& width) const;

protected:
    VidurerEncoder(std::u16string source_path, std::u16string destination, const VidurerPreset& preset);

    /// Moves the output of this encoder's medium onto the destination and deletes the other.
    virtual void CommitOutputs(const std::string& video_file, const std::string& audio_file) = 0;
    /// The text with which a failed close of a pass is thrown.
    virtual const char* WritingErrorText() const = 0;
    /// Throws `ErrorWritingSamples` for a write that failed, saying so when the disk of the results is full.
    [[noreturn]] void ThrowWritingError() const;

    /// Reads one capability block of at most `limit` bytes.
    void ReadCaps(std::uint32_t flag, void* block, std::uint32_t limit, const char* message);
    void SetProperty(std::uint32_t component, std::uint32_t property, std::uint32_t value,
                     const char* message);
    void SetFloatProperty(std::uint32_t component, std::uint32_t property, float value, const char* message);
    std::uint32_t GetProperty(std::uint32_t component, std::uint32_t property, const char* message) const;
    float GetFloatProperty(std::uint32_t component, std::uint32_t property, const char* message) const;
    void SetDestination(std::u16string destination);

    /// Deletes `file` when there is one, and moves `from` onto it.
    static void MoveOnto(const std::string& from, const std::string& file);
    static void DeleteIfPresent(const std::string& file);

    std::u16string source_path_;
    std::u16string destination_;
    std::uint32_t current_pass_ = 0;
    std::uint32_t pass_count_ = 0;
    std::unique_ptr<Vidurer::CPushEncoder> encoder_;
    std::uint32_t stream_index_ = 0;
    std::unique_ptr<Vidurer::CInputProps> audio_props_;
    bool audio_present_ = false;
    bool video_present_ = false;
    std::unique_ptr<Vidurer::CInputProps> video_props_;
    VideoCaps video_caps_;
    AudioCaps audio_caps_;
    const VidurerPreset* preset_;
    bool writing_ = false;

private:
    void ProbeVideo();
    void ProbeAudio();
    void CollectOutputs();
    std::string OutputFileOf(std::uint32_t media_type) const;
};
