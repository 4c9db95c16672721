#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "transcode/encoder_library/preset.h"

namespace Vidurer {

class CReadStream;
class IVServiceManager;

/// The facts of a loaded preset file as texts. Each answers like a text service: the length in characters
/// without the terminator, and with a buffer of at least length + 1 characters the text and a terminator.
class IVPresetFileParser {
public:
    virtual ~IVPresetFileParser() = default;

    virtual std::uint32_t GetFormatName(char16_t* buffer, std::uint32_t& length) const = 0;
    virtual std::uint32_t GetVersion(char16_t* buffer, std::uint32_t& length) const = 0;
    /// The audio codec's identifier as a decimal number; empty for a preset without audio.
    virtual std::uint32_t GetAudioCodecID(char16_t* buffer, std::uint32_t& length) const = 0;
};

/// A property of several asked at once.
struct PresetProperty {
    std::uint32_t id = 0;
    std::uint32_t type = 0;  ///< A `PropertyType`.
    std::uint32_t size = 8;  ///< The capacity of `value`, then the size of what is in it.
    alignas(8) std::uint8_t value[8] = {};
};

/// Reads presets without an encoder, for what they describe.
class CPresetParser {
public:
    CPresetParser();
    ~CPresetParser();

    std::uint32_t Init(IVServiceManager* manager);
    std::uint32_t LoadPreset(CReadStream& stream);
    /// A preset file, by its full path.
    std::uint32_t LoadPreset(const std::string& path);
    /// Null until a preset is loaded.
    const IVPresetFileParser* Instance() const;

    std::uint32_t GetProperty(std::uint32_t component, std::uint32_t property, std::uint32_t& type,
                              void* value, std::uint32_t& size) const;
    /// Each property or none: a property that the preset lacks fails the whole query.
    std::uint32_t GetProperties(std::uint32_t component, PresetProperty* properties,
                                std::uint32_t count) const;

private:
    class FileParser;

    IVServiceManager* services_ = nullptr;
    std::unique_ptr<FileParser> file_parser_;
};

}  // namespace Vidurer
