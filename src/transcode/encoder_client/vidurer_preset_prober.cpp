/*
 * Reads a stored preset without encoding anything and reduces it to a `PresetSummary`. `Probe`
 * wraps the bytes in a stream, `LoadPreset` parses them and checks the format, and `ReadAudio` and
 * `ReadVideo` leave their findings in members from which `Probe` builds the summary. The parser
 * gets its services from an encoder that is initialised first. `IsIncompatible` is a separate path
 * that loads a preset file and looks at nothing but its version.
 */
#include "transcode/encoder_client/vidurer_preset_prober.h"

#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/util/unicode.h"
#include "storage/files/file_spec.h"
#include "transcode/encoder_client/vidurer_host_services.h"
#include "transcode/encoder_client/vidurer_preset_utils.h"
#include "transcode/encoder_library/identifiers.h"
#include "transcode/encoder_library/ports.h"
#include "transcode/encoder_library/service_manager.h"
#include "transcode/transcode_exceptions.h"

namespace {

using TranscodeExceptions::EncoderSetupError;
using TranscodeExceptions::LoadPresetError;

constexpr char16_t kSupportedFormat[] = u"MPEG2-DVD";
// Presets older than this are laid out in a way the encoder no longer reads.
constexpr double kOldestCompatibleVersion = 0.3;
// PCM is counted at 1,500 kbit/s.
constexpr std::uint32_t kPCMKilobits = 1500;
constexpr std::uint32_t kBitsPerKilobit = 1024;
// 1024 * 1024, the same binary scale as `kBitsPerKilobit`, so audio and video rates can be
// compared.
constexpr double kBitsPerMegabit = 1'048'576.0;

// `Probe` casts these numbers directly to `eAudioSelector`, so they have to agree with that enum.
constexpr std::uint32_t kPCMFormat = 0, kDolbyFormat = 1, kMpegFormat = 2, kUnknownFormat = 3;

using TextQuery = std::uint32_t (Vidurer::IVPresetFileParser::*)(char16_t*, std::uint32_t&) const;

// Asks first for the length, then for the text. Nothing when the first call fails.
std::optional<std::u16string> QueryText(const Vidurer::IVPresetFileParser& file, TextQuery query,
                                        bool& second_failed) {
    // `second_failed` is written only if the first call succeeds, so callers set it to false
    // beforehand. When the second call fails a string is still returned, and it is up to the
    // caller to look at the flag.
    std::uint32_t length = 0;
    if ((file.*query)(nullptr, length) != 0) return std::nullopt;
    std::vector<char16_t> buffer(length + 1);
    second_failed = (file.*query)(buffer.data(), length) != 0;
    return std::u16string(buffer.data(), std::min<std::size_t>(length, buffer.size() - 1));
}

// Translates the preset's aspect code into the number that `Probe` casts to `eAspectRatioType`: 1
// gives 0, 3 gives 2, and everything else, including the 0 left when there is no video, gives 1.
std::uint32_t AspectCodeOf(std::uint32_t aspect) {
    switch (aspect) {
        case 1: return 0;
        case 3: return 2;
        default: return 1;
    }
}

// A property's value is raw bytes, copied here as an integer and in `RateOf` as a float. Nothing
// checks which one it holds, so the caller chooses by the property's id.
std::uint32_t NumberOf(const Vidurer::PresetProperty& property) {
    std::uint32_t number = 0;
    std::memcpy(&number, property.value, sizeof(number));
    return number;
}

float RateOf(const Vidurer::PresetProperty& property) {
    float rate = 0;
    std::memcpy(&rate, property.value, sizeof(rate));
    return rate;
}

// A rate of 6.0 gives 6,291,456 bits per second; any fraction of a bit is cut off.
std::uint32_t Megabits(float rate) { return static_cast<std::uint32_t>(rate * kBitsPerMegabit); }

}  // namespace

VidurerPresetProber::VidurerPresetProber() {
    if (encoder_.Init(VidurerHostServices::ServiceManagerCallback) != 0) {
        throw EncoderSetupError("Error initializing encoder");
    }
    Vidurer::IVServiceManager* manager = nullptr;
    if (encoder_.GetServiceManager(&manager) != 0) throw EncoderSetupError("Error getting services manager");
    const std::uint32_t status = parser_.Init(manager);
    // Released before the status is examined, so the reference is given back even when the parser
    // fails to initialise.
    manager->Release();
    if (status != 0) throw EncoderSetupError("Error initializing preset parser");
}

VidurerPresetProber::~VidurerPresetProber() = default;

// Nothing is read into the members until the format is accepted, so a preset that is refused
// leaves the results of the previous one standing.
void VidurerPresetProber::LoadPreset(Vidurer::CReadStream& stream) {
    if (parser_.LoadPreset(stream) != 0) throw LoadPresetError("Can't load encoder preset");
    const Vidurer::IVPresetFileParser& file = *parser_.Instance();
    bool second_failed = false;
    const std::optional<std::u16string> format =
        QueryText(file, &Vidurer::IVPresetFileParser::GetFormatName, second_failed);
    if (!format) throw EncoderSetupError("Error getting preset format");
    if (second_failed || *format != kSupportedFormat) throw EncoderSetupError("Format not supported");
    ReadAudio(file);
    ReadVideo();
}

// Without a codec id the format is unknown and the bitrate 0. Dolby and MPEG take their rate from
// the preset and throw if it is not there; PCM uses the fixed figure.
void VidurerPresetProber::ReadAudio(const Vidurer::IVPresetFileParser& file) {
    bool second_failed = false;
    const std::u16string codec_text =
        QueryText(file, &Vidurer::IVPresetFileParser::GetAudioCodecID, second_failed).value_or(u"");
    if (codec_text.empty()) {
        audio_format = kUnknownFormat;
    } else {
        std::uint32_t layer = 0, type = 0, size = sizeof(layer);
        parser_.GetProperty(Vidurer::component::kAudio, Vidurer::audio_property::kLayer, type, &layer, size);
        const auto codec = static_cast<std::uint32_t>(std::stoul(unicode::ConvertWideToByte(codec_text)));
        audio_format = VidurerPresetUtils::AudioFormatFromCodec(codec, layer);
    }
    std::uint32_t kilobits = 0;
    if (audio_format == kDolbyFormat || audio_format == kMpegFormat) {
        std::uint32_t type = 0, size = sizeof(kilobits);
        if (parser_.GetProperty(Vidurer::component::kAudio, Vidurer::audio_property::kBitRate, type,
                                &kilobits, size) != 0) {
            throw EncoderSetupError("Error getting bitrate");
        }
    } else if (audio_format == kPCMFormat) {
        kilobits = kPCMKilobits;
    }
    // A single rate serves as minimum, mean and maximum. For PCM that is 1,500 * 1024 = 1,536,000
    // bits per second.
    audio_min_bitrate = audio_max_bitrate = audio_mean_bitrate = kilobits * kBitsPerKilobit;
}

// Tries the properties of a variable-rate preset first and those of a constant-rate one second. If
// neither set can be read, the preset is taken to have no video, which is not an error.
void VidurerPresetProber::ReadVideo() {
    namespace vp = Vidurer::video_property;
    has_video = true;
    // The results are picked out by index below, so the order here and the count of 5 must change
    // together with those reads.
    Vidurer::PresetProperty variable[] = {{.id = vp::kTVSystem},
                                          {.id = vp::kAspectCode},
                                          {.id = vp::kMinRate},
                                          {.id = vp::kMeanRate},
                                          {.id = vp::kMaxRate}};
    Vidurer::PresetProperty constant[] = {
        {.id = vp::kTVSystem}, {.id = vp::kAspectCode}, {.id = vp::kConstantRate}};
    std::uint32_t tv_system = 0, aspect = 0;
    if (parser_.GetProperties(Vidurer::component::kVideo, variable, 5) == 0) {
        tv_system = NumberOf(variable[0]);
        aspect = NumberOf(variable[1]);
        video_min_bitrate = Megabits(RateOf(variable[2]));
        video_mean_bitrate = Megabits(RateOf(variable[3]));
        video_max_bitrate = Megabits(RateOf(variable[4]));
    } else if (parser_.GetProperties(Vidurer::component::kVideo, constant, 3) == 0) {
        tv_system = NumberOf(constant[0]);
        aspect = NumberOf(constant[1]);
        video_min_bitrate = video_mean_bitrate = video_max_bitrate = Megabits(RateOf(constant[2]));
    } else {
        has_video = false;
        video_min_bitrate = video_mean_bitrate = video_max_bitrate = 0;
    }
    // Also true when there is no video, as `tv_system` is then still 0. `has_video` has to be
    // checked before this or the aspect ratio is believed.
    is_ntsc = tv_system == 0;
    aspect_ratio = AspectCodeOf(aspect);
}

// The port is given a pointer to the string's bytes, so `data` must stay unchanged until the load
// returns.
void VidurerPresetProber::LoadPresetData(const std::string& data) {
    Vidurer::CStaticRamFilePort port(data.data(), static_cast<std::uint32_t>(data.size()),
                                     Vidurer::kReadAccess, 0);
    Vidurer::CReadStream stream(port, 1, 4096, 0, 1);
    LoadPreset(stream);
}

// Leaves the bitrate and format members alone, so they do not describe the file checked here.
bool VidurerPresetProber::IsIncompatible(const FileSpec& preset) {
    if (parser_.LoadPreset(preset.FullPath()) != 0) throw LoadPresetError("Error loading preset");
    bool second_failed = false;
    const std::optional<std::u16string> version =
        QueryText(*parser_.Instance(), &Vidurer::IVPresetFileParser::GetVersion, second_failed);
    // A preset that states no version counts as incompatible.
    if (!version || second_failed || version->empty()) return true;
    // Read as a number whatever the locale; text that is none reads as 0.
    const std::string text = unicode::ConvertWideToByte(*version);
    // `from_chars` leaves this 0 when the text does not start with a number, and 0 is below the
    // limit. "0.25" is therefore incompatible and "0.3" is not.
    double number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number < kOldestCompatibleVersion;
}

PresetSummary VidurerPresetProber::Probe(const std::string& data) {
    LoadPresetData(data);
    PresetSummary summary;
    summary.audio_bitrates = {audio_min_bitrate, audio_mean_bitrate, audio_max_bitrate};
    summary.video_bitrates = {video_min_bitrate, video_mean_bitrate, video_max_bitrate};
    summary.audio_format = static_cast<eAudioSelector>(audio_format);
    // The picture is filled in only for presets with video, since the members behind it hold mere
    // defaults otherwise.
    if (has_video)
        summary.picture = PresetSummary::Picture{is_ntsc, static_cast<eAspectRatioType>(aspect_ratio)};
    return summary;
}

namespace {

// The project's presets are summarised by this prober from the moment the library is loaded.
const bool kProberInstalled = [] {
    // Each call of the factory makes a new prober with its own encoder and parser, so no results
    // carry over between them.
    PresetProber::factory = []() -> std::unique_ptr<PresetProber> {
        return std::make_unique<VidurerPresetProber>();
    };
    return true;
}();

}  // namespace
