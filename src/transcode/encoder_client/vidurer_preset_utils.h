#pragma once

#include <cstdint>
#include <string>

#include "transcode/encoder_library/ports.h"

/// Stored encoder presets, brought to the encoder's current format.
namespace VidurerPresetUtils {

/// A port over an 8-bit string that it owns.
class StringPort : public Vidurer::CPort {
public:
    /// Writing starts from an empty text.
    StringPort(std::string text, Vidurer::AccessMode mode);

    /// New bytes are 0.
    std::uint32_t Size(std::uint32_t size) override;
    std::uint32_t GetLength(std::uint32_t& length) const override;
    std::uint32_t Close() override { return 0; }
    /// A position beyond the end throws `std::out_of_range`.
    std::uint32_t Read(std::uint32_t position, std::int32_t count, void* buffer,
                       std::uint32_t& read) const override;
    /// A gap before `position` is filled with zero bytes.
    std::uint32_t Write(std::uint32_t position, std::int32_t count, const void* data) override;
    void Clear() override { text_.clear(); }

    const std::string& GetText() const { return text_; }

private:
    Vidurer::AccessMode mode_;
    std::uint32_t reserved_ = 0;
    std::string text_;
};

/// The `eAudioSelector` value of what a codec makes: 0 PCM, 1 Dolby Digital, 2 MPEG audio of layer 1 to 3,
/// and 3 for a codec that is none of them. MPEG audio of another layer counts as PCM.
std::uint32_t AudioFormatFromCodec(std::uint32_t codec_id, std::uint32_t layer);

/// Loads `preset` and saves it again in the current format. A text that the encoder cannot load stays as it
/// is, and the answer is false.
bool UpgradePreset(std::string& preset);

}  // namespace VidurerPresetUtils
