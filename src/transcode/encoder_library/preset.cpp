/*
 * Turns preset text into a checked `Preset` and back. ReadPreset first splits the text into a map
 * of keys and values, then a Parser picks out the keys that the chosen video and audio call for,
 * and CheckPreset finally holds the result against the limits of the discs. Errors travel as
 * strings, an empty one meaning success, and the first problem found is the one reported.
 * WritePreset emits the same keys without checking them, so callers that build a preset by hand
 * need CheckPreset for that.
 */
#include "transcode/encoder_library/preset.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <set>

#include "core/media/frame_sizes.h"
#include "transcode/encoder_library/identifiers.h"

namespace Vidurer {
namespace {

// The limits of the discs. A DVD takes video to 9.8 Mbit/s and MPEG-1 to 1.856; a group of pictures lasts
// at most 18 pictures at 29.97 and 15 at 25. A video buffer holds 224 KiB (MPEG-2) or 46 KiB (MPEG-1).
constexpr float kMaxMpeg2Rate = 9.8f;
constexpr float kMaxMpeg1Rate = 1.856f;
constexpr std::uint32_t kMaxNTSCGop = 18;
constexpr std::uint32_t kMaxPALGop = 15;
constexpr std::uint32_t kMaxBPictures = 2;
// In bits, the unit of `vbv_bits`: 224 * 1024 * 8 = 1,835,008, and below it 46 * 1024 * 8 =
// 376,832.
constexpr std::uint32_t kMaxMpeg2Buffer = 1'835'008;
constexpr std::uint32_t kMaxMpeg1Buffer = 376'832;

constexpr std::array<std::uint32_t, 12> kDolbyRates = {64,  80,  96,  112, 128, 160,
                                                       192, 224, 256, 320, 384, 448};
constexpr std::array<std::uint32_t, 14> kLayer2Rates = {32,  48,  56,  64,  80,  96,  112,
                                                        128, 160, 192, 224, 256, 320, 384};
// 48 kHz, 16 bits, stereo.
constexpr std::uint32_t kPCMRate = 1536;

template <std::size_t N>
bool Contains(const std::array<std::uint32_t, N>& values, std::uint32_t value) {
    return std::ranges::find(values, value) != values.end();
}

// Returns the first rule that the picture format breaks, or an empty string. The TV system is
// tested first because the frame height, the frame rate and the longest group of pictures all
// depend on it.
std::string CheckVideoShape(PresetVideo video, const PresetVideoSettings& v) {
    const bool pal = v.tv_system == 1;
    if (v.tv_system > 1) return "tv_system must be 0 (NTSC) or 1 (PAL)";
    if (!frame_size::IsDiscFrame(v.width, v.height, pal ? frame_size::kPALHeight : frame_size::kNTSCHeight))
        return "size is no frame size of a disc";
    // This narrows a size that has already passed the disc check, so it needs to test only the
    // width and the upper bound of the height.
    if (video == PresetVideo::Mpeg1 &&
        (v.width != frame_size::kHalfWidth || v.height > frame_size::kHalfPALHeight))
        return "MPEG-1 is 352 wide and SIF";
    if (v.aspect != 2 && v.aspect != 3) return "aspect must be 2 (4:3) or 3 (16:9)";
    if (v.aspect == 3 && v.width == frame_size::kHalfWidth) return "352-wide video is 4:3";
    const bool ntsc_rate = v.frame_rate == frame_rate_code::kFilm || v.frame_rate == frame_rate_code::kNTSC ||
                           v.frame_rate == frame_rate_code::kNTSCDropFrame;
    // PAL accepts its single code, whereas NTSC accepts film, plain NTSC and drop-frame.
    if (pal ? v.frame_rate != frame_rate_code::kPAL : !ntsc_rate) return "frame_rate does not fit tv_system";
    if (video == PresetVideo::Mpeg1 && !v.progressive) return "MPEG-1 is progressive";
    // The same length can pass in one system and fail in the other: 18 pictures are accepted for
    // NTSC but refused for PAL, where 15 is the most. Zero is refused in both.
    if (v.gop < 1 || v.gop > (pal ? kMaxPALGop : kMaxNTSCGop)) return "gop is too long for a disc";
    if (v.b_pictures > kMaxBPictures) return "b_pictures may be 0 to 2";
    const std::uint32_t buffer = video == PresetVideo::Mpeg1 ? kMaxMpeg1Buffer : kMaxMpeg2Buffer;
    if (v.vbv_bits < 16'384 || v.vbv_bits > buffer) return "vbv is outside the buffer of a disc";
    return {};
}

std::string CheckVideoRates(PresetVideo video, const PresetVideoSettings& v) {
    const float limit = video == PresetVideo::Mpeg1 ? kMaxMpeg1Rate : kMaxMpeg2Rate;
    // A missing rate fails here, which is what allows the dereferences further down. A NaN fails
    // too, because it does not compare greater than 0.
    const auto fits = [&](const std::optional<float>& rate) { return rate && *rate > 0 && *rate <= limit; };
    // Constant-rate coding looks at `constant` alone; whatever the three variable rates hold is
    // ignored.
    if (v.constant_rate) {
        if (!fits(v.constant)) return "constant_rate is missing or outside the rates of a disc";
        if (v.passes != 1) return "constant-rate coding has one pass";
        return {};
    }
    if (!fits(v.max_rate) || !fits(v.mean_rate) || !fits(v.min_rate)) {
        return "max_rate, mean_rate and min_rate must lie within the rates of a disc";
    }
    // Equal rates are allowed, so 6, 6 and 6 pass, while a minimum of 5 with a mean of 4 does not.
    if (*v.min_rate > *v.mean_rate || *v.mean_rate > *v.max_rate) return "min_rate <= mean_rate <= max_rate";
    if (v.passes != 1 && v.passes != 2) return "passes must be 1 or 2";
    return {};
}

// Each codec ties layer, bit rate and sample rate together, so the three are judged as a set.
// Without audio the settings are not looked at.
std::string CheckAudio(PresetAudio audio, const PresetAudioSettings& a) {
    switch (audio) {
        case PresetAudio::None: return {};
        case PresetAudio::DolbyDigital:
            if (a.layer != 0 || !Contains(kDolbyRates, a.bit_rate) || a.sample_rate != 48'000) {
                return "Dolby Digital is layer 0 at 48000 Hz and 64 to 448 kbit/s";
            }
            return {};
        case PresetAudio::MpegAudio:
            if (a.layer != 2 || !Contains(kLayer2Rates, a.bit_rate) ||
                (a.sample_rate != 48'000 && a.sample_rate != 44'100)) {
                return "MPEG audio is layer 2 at 48000 or 44100 Hz and 32 to 384 kbit/s";
            }
            return {};
        case PresetAudio::PCM:
            // The rate follows from the format: 48,000 samples * 16 bits * 2 channels = 1,536,000
            // bit/s. A preset with PCM must therefore state 1536, and 0 is refused.
            if (a.layer != 0 || a.bit_rate != kPCMRate || a.sample_rate != 48'000) {
                return "PCM is layer 0 at 48000 Hz and 1536 kbit/s";
            }
            return {};
    }
    // Reached only by a value outside the enumeration, since the cases above all return.
    return "unknown audio";
}

// Parsing, one key at a time.

using Fields = std::map<std::string, std::string, std::less<>>;

// Dropping '\r' lets files with CRLF line ends parse like those with LF. Text made only of blanks
// becomes empty.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

struct Parser {
    Fields fields;
    std::set<std::string, std::less<>> used;
    std::string error;

    // A key counts as used once it is found, even if its value later proves malformed.
    std::optional<std::string> Text(std::string_view key) {
        const auto found = fields.find(key);
        if (found == fields.end()) {
            if (error.empty()) error = "missing key " + std::string(key);
            return std::nullopt;
        }
        used.emplace(key);
        return found->second;
    }

    void Fail(std::string_view key, std::string_view why) {
        if (error.empty()) error = std::string(key) + ": " + std::string(why);
    }

    // Takes decimal digits, or hexadecimal ones after a lower-case "0x": "0x10" gives 16. The
    // whole text has to be consumed, so "15 pictures" fails, as do an empty value, a minus sign
    // and a number above 32 bits.
    std::uint32_t Number(std::string_view key) {
        const std::optional<std::string> text = Text(key);
        if (!text) return 0;
        std::string_view digits = *text;
        int base = 10;
        if (digits.starts_with("0x")) {
            digits.remove_prefix(2);
            base = 16;
        }
        std::uint32_t value = 0;
        const auto [end, result] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
        if (result != std::errc() || end != digits.data() + digits.size() || digits.empty())
            Fail(key, "not a number");
        return value;
    }

    // A missing key reads as 0 and so gives false, with the error already recorded by Text.
    bool Flag(std::string_view key) {
        const std::uint32_t value = Number(key);
        if (value > 1) Fail(key, "must be 0 or 1");
        return value == 1;
    }

    // `from_chars` ignores the locale, so the decimal separator is a point on any system; "9,8"
    // stops at the comma and fails.
    float Rate(std::string_view key) {
        const std::optional<std::string> text = Text(key);
        if (!text) return 0;
        float value = 0;
        const auto [end, result] = std::from_chars(text->data(), text->data() + text->size(), value);
        if (result != std::errc() || end != text->data() + text->size()) Fail(key, "not a number");
        return value;
    }

    // On failure the first entry is returned, which is None in both tables. The caller then skips
    // the settings of that stream, and the error recorded here stays the one reported.
    template <class Enum, std::size_t N>
    Enum Choice(std::string_view key, const std::array<std::pair<std::string_view, Enum>, N>& names) {
        const std::optional<std::string> text = Text(key);
        for (const auto& [name, value] : names) {
            if (text && *text == name) return value;
        }
        if (text) Fail(key, "unknown value " + *text);
        return names.front().second;
    }
};

// WritePreset indexes this table and the next by the enumerator's value, so their order must match
// the enumerations. A new codec needs its entry at the same position.
constexpr std::array<std::pair<std::string_view, PresetVideo>, 3> kVideoNames = {
    {{"none", PresetVideo::None}, {"mpeg1", PresetVideo::Mpeg1}, {"mpeg2", PresetVideo::Mpeg2}}};
constexpr std::array<std::pair<std::string_view, PresetAudio>, 4> kAudioNames = {
    {{"none", PresetAudio::None},
     {"dlby", PresetAudio::DolbyDigital},
     {"ZQAu", PresetAudio::MpegAudio},
     {"PCMA", PresetAudio::PCM}}};

void ReadVideo(Parser& parser, PresetVideoSettings& v) {
    v.tv_system = parser.Number("tv_system");
    if (const std::optional<std::string> size = parser.Text("size")) {
        const auto x = size->find('x');
        const auto [w_end, w_result] =
            std::from_chars(size->data(), size->data() + std::min(x, size->size()), v.width);
        // Without an 'x' there is no height to parse, and `x + 1` would wrap around to 0; a
        // ready-made error takes its place. In "720x480" the 'x' is at 3 and the height starts at
        // 4.
        const auto [h_end, h_result] =
            x == std::string::npos
                ? std::from_chars_result{nullptr, std::errc::invalid_argument}
                : std::from_chars(size->data() + x + 1, size->data() + size->size(), v.height);
        if (w_result != std::errc() || h_result != std::errc() || h_end != size->data() + size->size()) {
            parser.Fail("size", "must be WIDTHxHEIGHT");
        }
    }
    v.aspect = parser.Number("aspect");
    v.frame_rate = parser.Number("frame_rate");
    v.progressive = parser.Flag("progressive");
    v.top_field_first = parser.Flag("top_field_first");
    v.gop = parser.Number("gop");
    v.b_pictures = parser.Number("b_pictures");
    v.vbv_bits = parser.Number("vbv");
    v.constant_rate = parser.Flag("rate_control");
    // Only the keys of the chosen mode are read. With `rate_control = 1`, a `max_rate` line stays
    // unused and is later refused as an unknown key.
    if (v.constant_rate) {
        v.constant = parser.Rate("constant_rate");
    } else {
        v.max_rate = parser.Rate("max_rate");
        v.mean_rate = parser.Rate("mean_rate");
        v.min_rate = parser.Rate("min_rate");
    }
    v.passes = parser.Number("passes");
}

void ReadAudio(Parser& parser, PresetAudioSettings& a) {
    a.layer = parser.Number("audio_layer");
    a.bit_rate = parser.Number("audio_rate");
    a.sample_rate = parser.Number("sample_rate");
}

std::string FormatRate(float rate) {
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), rate).ptr;
    return std::string(text.data(), end);
}

std::string FormatFrameRate(std::uint32_t code) {
    if (code == frame_rate_code::kNTSCDropFrame) return "0x80000004";
    return std::to_string(code);
}

}  // namespace

// Settings of a stream that is None are not checked, so stale values there do no harm. The shape
// comes before the rates, which decides the message when both are wrong.
std::string CheckPreset(const Preset& preset) {
    if (preset.format.empty()) return "format is empty";
    if (preset.video != PresetVideo::None) {
        if (std::string error = CheckVideoShape(preset.video, preset.video_settings); !error.empty())
            return error;
        if (std::string error = CheckVideoRates(preset.video, preset.video_settings); !error.empty())
            return error;
    }
    if (preset.video == PresetVideo::None && preset.audio == PresetAudio::None)
        return "the preset encodes nothing";
    return CheckAudio(preset.audio, preset.audio_settings);
}

PresetReading ReadPreset(std::string_view text) {
    Parser parser;
    for (std::size_t line_number = 1; !text.empty(); ++line_number) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline; then `end` is the size, and the clamp keeps the prefix
        // from exceeding the text.
        text.remove_prefix(std::min(end + 1, text.size()));
        // A '#' starts a comment wherever it stands, so no value can contain one. Line numbers
        // still count blank and comment lines, as the loop header advances them.
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        // The first '=' divides the line, so a value may hold further ones. Without any '=' the
        // whole line briefly becomes the key, and the test below turns it away.
        const std::size_t equals = line.find('=');
        const std::string key(Trim(line.substr(0, equals)));
        if (equals == std::string_view::npos || key.empty()) {
            return {.error = "line " + std::to_string(line_number) + " is no key = value"};
        }
        // `emplace` leaves an existing key alone and reports false, which exposes duplicates
        // instead of letting the later line win.
        if (!parser.fields.emplace(key, Trim(line.substr(equals + 1))).second) {
            return {.error = "line " + std::to_string(line_number) + " repeats " + key};
        }
    }

    Preset preset;
    // The empty fallback is never returned to the caller, because Text has then recorded an error
    // that ends the reading below.
    preset.format = parser.Text("format").value_or("");
    preset.version = parser.Text("version").value_or("");
    double version = 0;
    const auto [end, result] =
        std::from_chars(preset.version.data(), preset.version.data() + preset.version.size(), version);
    // "1.0" is accepted, "1.1" is too new and "1.0b" is no number. If the key is missing, the
    // earlier message about that stands.
    if (result != std::errc() || end != preset.version.data() + preset.version.size()) {
        parser.Fail("version", "not a number");
    } else if (version > kPresetVersion) {
        parser.Fail("version", "newer than this encoder");
    }
    preset.video = parser.Choice("video", kVideoNames);
    if (preset.video != PresetVideo::None) ReadVideo(parser, preset.video_settings);
    preset.audio = parser.Choice("audio", kAudioNames);
    if (preset.audio != PresetAudio::None) ReadAudio(parser, preset.audio_settings);
    // This must follow all the reads above, as they fill `used`. The map is sorted, so of several
    // unknown keys the alphabetically first is named.
    for (const auto& [key, value] : parser.fields) {
        if (!parser.used.contains(key)) parser.Fail(key, "unknown key");
    }
    if (!parser.error.empty()) return {.error = parser.error};
    if (std::string error = CheckPreset(preset); !error.empty()) return {.error = error};
    return {.preset = preset};
}

// Mirrors the conditions in ReadPreset and ReadVideo: a key written for a mode that does not read
// it would make the file unreadable, and so would a missing one. Change both sides together.
std::string WritePreset(const Preset& preset) {
    std::string text;
    const auto put = [&](std::string_view key, const std::string& value) {
        text.append(key).append(" = ").append(value).append("\n");
    };
    put("format", preset.format);
    put("version", "1.0");
    put("video", std::string(kVideoNames[static_cast<std::size_t>(preset.video)].first));
    if (preset.video != PresetVideo::None) {
        const PresetVideoSettings& v = preset.video_settings;
        put("tv_system", std::to_string(v.tv_system));
        put("size", std::to_string(v.width) + "x" + std::to_string(v.height));
        put("aspect", std::to_string(v.aspect));
        put("frame_rate", FormatFrameRate(v.frame_rate));
        // A bool becomes "0" or "1", the two values that Flag accepts.
        put("progressive", std::to_string(v.progressive));
        put("top_field_first", std::to_string(v.top_field_first));
        put("gop", std::to_string(v.gop));
        put("b_pictures", std::to_string(v.b_pictures));
        put("vbv", std::to_string(v.vbv_bits));
        put("rate_control", std::to_string(v.constant_rate));
        if (v.constant_rate) {
            // An absent rate is written as 0, which keeps the key present but does not pass
            // CheckPreset on reading.
            put("constant_rate", FormatRate(v.constant.value_or(0)));
        } else {
            put("max_rate", FormatRate(v.max_rate.value_or(0)));
            put("mean_rate", FormatRate(v.mean_rate.value_or(0)));
            put("min_rate", FormatRate(v.min_rate.value_or(0)));
        }
        put("passes", std::to_string(v.passes));
    }
    put("audio", std::string(kAudioNames[static_cast<std::size_t>(preset.audio)].first));
    if (preset.audio != PresetAudio::None) {
        put("audio_layer", std::to_string(preset.audio_settings.layer));
        put("audio_rate", std::to_string(preset.audio_settings.bit_rate));
        put("sample_rate", std::to_string(preset.audio_settings.sample_rate));
    }
    return text;
}

}  // namespace Vidurer
