/*
 * Loads a preset and answers questions about it, as texts through FileParser or as typed values
 * through GetProperty. Init must come first, then either LoadPreset; the one that takes a path
 * reads the file into memory and passes it to the other as a stream. The last preset loaded sits
 * in `file_parser_`, which the queries share and without which the property queries report
 * kWrongState.
 */
#include "transcode/encoder_library/preset_parser.h"

#include <cstring>

#include "core/util/unicode.h"
#include "platform/file.h"
#include "transcode/encoder_library/identifiers.h"
#include "transcode/encoder_library/ports.h"
#include "transcode/encoder_library/service_manager.h"
#include "transcode/encoder_library/status.h"
#include "transcode/encoder_library/text_answer.h"

namespace Vidurer {

// Keeps its own copy of the preset, so its answers depend on neither the stream nor the file it
// came from.
class CPresetParser::FileParser : public IVPresetFileParser {
public:
    explicit FileParser(Preset preset) : preset_(std::move(preset)) {}

    std::uint32_t GetFormatName(char16_t* buffer, std::uint32_t& length) const override {
        return AnswerText(unicode::ConvertByteToWide(preset_.format), buffer, length);
    }
    std::uint32_t GetVersion(char16_t* buffer, std::uint32_t& length) const override {
        return AnswerText(unicode::ConvertByteToWide(preset_.version), buffer, length);
    }
    std::uint32_t GetAudioCodecID(char16_t* buffer, std::uint32_t& length) const override {
        // An id of 0 stands for no audio here and becomes an empty text below instead of "0".
        const std::uint32_t id = preset_.audio == PresetAudio::DolbyDigital ? codec_id::kDolbyDigital
                                 : preset_.audio == PresetAudio::MpegAudio  ? codec_id::kMpegAudio
                                 : preset_.audio == PresetAudio::PCM        ? codec_id::kPCM
                                                                            : 0;
        return AnswerText(id == 0 ? u"" : unicode::ConvertByteToWide(std::to_string(id)), buffer, length);
    }

    const Preset& GetPreset() const { return preset_; }

private:
    Preset preset_;
};

CPresetParser::CPresetParser() = default;

// Gives back the reference taken in Init; without a successful Init there is none.
CPresetParser::~CPresetParser() {
    if (services_) services_->Release();
}

// Works once per object: a second call is refused, which keeps the single Release in the
// destructor in balance.
std::uint32_t CPresetParser::Init(IVServiceManager* manager) {
    if (!manager) return kBadArgument;
    if (services_) return kWrongState;
    manager->AddRef();
    services_ = manager;
    return kOk;
}

// A failed load leaves the earlier preset in place. A successful one destroys it, and with it the
// object that Instance returned before.
std::uint32_t CPresetParser::LoadPreset(CReadStream& stream) {
    if (!services_) return kWrongState;
    std::string text;
    if (std::uint32_t status = stream.ReadAll(text); status != kOk) return status;
    PresetReading reading = ReadPreset(text);
    if (!reading.preset) return kBadArgument;
    file_parser_ = std::make_unique<FileParser>(std::move(*reading.preset));
    return kOk;
}

std::uint32_t CPresetParser::LoadPreset(const std::string& path) {
    if (!services_) return kWrongState;
    platform::Result<platform::File> file = platform::File::Open(path, platform::File::Access::Read);
    if (file.error != 0) return kNotFound;
    const platform::Result<std::int64_t> size = file.value.Size();
    // A preset is a few hundred bytes; anything near this is no preset.
    constexpr std::int64_t kLargestPreset = 1 << 20;
    // The size is bounded before it decides an allocation, and the bound also keeps the cast to 32
    // bits below from losing anything.
    if (size.error != 0 || size.value > kLargestPreset) return kIOError;
    std::string text(static_cast<std::size_t>(size.value), '\0');
    const platform::Result<std::size_t> read =
        file.value.ReadAt(0, {reinterpret_cast<std::uint8_t*>(text.data()), text.size()});
    // A short read counts as a failure, since the rest of `text` would be zero bytes.
    if (read.error != 0 || read.value != text.size()) return kIOError;
    // The port only points into `text`, which must stay alive and unchanged until the stream has
    // been read.
    CStaticRamFilePort port(text.data(), static_cast<std::uint32_t>(text.size()), kReadAccess, 0);
    CReadStream stream(port, 1, 4096, 0, 1);
    return LoadPreset(stream);
}

const IVPresetFileParser* CPresetParser::Instance() const { return file_parser_.get(); }

// `size` is the capacity on entry and the number of bytes written on success. On failure `type`,
// `value` and `size` are left untouched.
std::uint32_t CPresetParser::GetProperty(std::uint32_t component, std::uint32_t property, std::uint32_t& type,
                                         void* value, std::uint32_t& size) const {
    if (!file_parser_) return kWrongState;
    const Preset& preset = file_parser_->GetPreset();
    const auto answer_number = [&](std::uint32_t number) {
        if (!value || size < 4) return kBadArgument;
        type = kUInt32;
        size = 4;
        std::memcpy(value, &number, 4);
        return kOk;
    };
    const auto answer_rate = [&](const std::optional<float>& rate) {
        // A rate that the preset's mode does not use is reported as absent before the buffer is
        // looked at: a loaded constant-rate preset answers kNotFound for the maximum rate.
        if (!rate) return kNotFound;
        if (!value || size < 4) return kBadArgument;
        type = kFloat;
        size = 4;
        std::memcpy(value, &*rate, 4);
        return kOk;
    };
    // For a preset without audio this is skipped, and the component test below answers kNotFound.
    if (component == component::kAudio && preset.audio != PresetAudio::None) {
        if (property == audio_property::kBitRate) return answer_number(preset.audio_settings.bit_rate);
        if (property == audio_property::kLayer) return answer_number(preset.audio_settings.layer);
        return kNotFound;
    }
    if (component != component::kVideo || preset.video == PresetVideo::None) return kNotFound;
    const PresetVideoSettings& v = preset.video_settings;
    switch (property) {
        case video_property::kTVSystem: return answer_number(v.tv_system);
        case video_property::kFrameRateCode: return answer_number(v.frame_rate);
        case video_property::kAspectCode: return answer_number(v.aspect);
        case video_property::kRateControl: return answer_number(v.constant_rate);
        case video_property::kMaxRate: return answer_rate(v.max_rate);
        case video_property::kMeanRate: return answer_rate(v.mean_rate);
        case video_property::kMinRate: return answer_rate(v.min_rate);
        case video_property::kConstantRate: return answer_rate(v.constant);
        default: return kNotFound;
    }
}

// Stops at the first failure, by which time earlier entries are already filled in; use the array
// only after kOk. A null array is accepted when `count` is 0.
std::uint32_t CPresetParser::GetProperties(std::uint32_t component, PresetProperty* properties,
                                           std::uint32_t count) const {
    if (!properties && count > 0) return kBadArgument;
    for (std::uint32_t i = 0; i < count; ++i) {
        PresetProperty& property = properties[i];
        // Resets the capacity to 8, because an earlier query would have left 4 here and the caller
        // may reuse the array.
        property.size = sizeof(property.value);
        if (std::uint32_t status =
                GetProperty(component, property.id, property.type, property.value, property.size);
            status != kOk) {
            return status;
        }
    }
    return kOk;
}

}  // namespace Vidurer
