/*
 * Turns written times into seconds. `TCTextToSeconds` cleans the text, takes off the sign and lets
 * `ParseMagnitude` choose a reader by the notation of the mode; the range check comes last, on the
 * unsigned result. Timecodes pass through `ReadFields`, are checked against the mode in
 * `ParseTimecodeFields`, and become a frame count that is divided by the real frame rate.
 * `ParseTyped` wraps all this for typed text: it evens out the separators first and snaps to a
 * frame afterwards.
 */
#include "core/util/timecode/timecode_parse.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/errors/qk_x.h"
#include "core/errors/trace.h"
#include "core/util/string_utils.h"

namespace {

// Typographic stand-ins that texts in the Mac Roman encoding have for ".", " " and "-".
constexpr char kBullet = '\xA5';
constexpr char kNoBreakSpace = '\xCA';
constexpr char kDash = '\xD1';

constexpr std::size_t kLabelFields = 4;
// About 47,952.05 samples a second, the rate at which `ParseTyped` reads a sample count.
constexpr double kPulledDownSampleRate = 48'000 * 1000.0 / 1001;

struct SplitText {
    std::vector<std::int32_t> numbers;
    std::string separators;  // One fewer than numbers.
};

// The last field is stored after the loop even when it is empty, so there is always at least one
// number, and callers may use `numbers[0]` and `numbers.back()` unchecked.
SplitText Split(std::string_view text, std::string_view separators) {
    SplitText split;
    std::string field;
    for (char c : text) {
        if (c == kBullet) c = '.';
        if (separators.find(c) == std::string_view::npos) {
            field += c;
            continue;
        }
        split.numbers.push_back(StringUtils::ToLong(field));
        split.separators += c;
        field.clear();
    }
    split.numbers.push_back(StringUtils::ToLong(field));
    return split;
}

// Up to three colons or three semicolons, then perhaps a point; and at most one star.
bool AreInOrder(std::string separators) {
    if (std::erase(separators, '*') > 1) return false;
    if (separators.ends_with('.')) separators.pop_back();
    return std::string_view(":::").starts_with(separators) || std::string_view(";;;").starts_with(separators);
}

// Aligns the numbers to the right, so that the last one is the frames: "1:05" becomes 0, 0, 1, 5.
// On failure only the status is set and every field stays 0, which `ParseTimecodeFields` relies
// on.
TimecodeFields ReadFields(std::string_view text) {
    auto [numbers, separators] = Split(text, ":;.*");
    if (!AreInOrder(separators) || numbers.size() > kLabelFields + 1) return {TimecodeStatus::Malformed};
    if (std::ranges::min(numbers) < 0) return {TimecodeStatus::NegativeField};

    std::optional<std::int32_t> sub_frames;
    if (separators.find('.') != std::string::npos) sub_frames = numbers.back();
    const bool star = separators.find('*') != std::string::npos;
    // What follows a star or a point is no label field. Without it at most four numbers remain, so
    // the count of zeros put in front below cannot wrap around.
    if (sub_frames || star) numbers.pop_back();
    numbers.insert(numbers.begin(), kLabelFields - numbers.size(), 0);
    return {TimecodeStatus::Ok, numbers[0], numbers[1], numbers[2], numbers[3], sub_frames, star};
}

double SubFramesAsFrames(std::int32_t sub_frames) {
    return static_cast<double>(sub_frames) / kSubFramesPerFrame;
}

// Gives the frames since zero, with a fraction, from fields that were already checked. 64-bit
// arithmetic keeps large hour fields from overflowing.
double CountFrames(const TimecodeFields& fields, const TimecodeTraits& traits) {
    const std::int64_t minutes = std::int64_t{fields.hours} * 60 + fields.minutes;
    const std::int64_t label = (minutes * 60 + fields.seconds) * traits.frames_per_unit + fields.frames;
    const double fraction = SubFramesAsFrames(fields.sub_frames.value_or(0));
    if (traits.notation != TimeNotation::DropFrame) return static_cast<double>(label) + fraction;

    // Takes away the labels skipped so far, two for each minute except every tenth. For
    // 00;01;00;02 the label is 1802 and one minute has skipped, which gives frame 1800; for
    // 00;10;00;00 it is 18000 - 2 * 9 = 17982.
    const std::int64_t frame = label - kDroppedLabels * (minutes - minutes / 10);
    // A star stands for half a frame only when no sub-frames are written; the other notations have
    // returned above without looking at it.
    return static_cast<double>(frame) + (fields.star && !fields.sub_frames ? 0.5 : fraction);
}

// Expects text without a sign and a mode that is not global, both of which `TCTextToSeconds` sees
// to.
ParsedTime ParseMagnitude(std::string_view text, TimecodeMode mode, double sample_rate) {
    switch (TraitsOf(mode).notation) {
        case TimeNotation::Seconds: return {.seconds = ParseDecimalSeconds(text)};
        case TimeNotation::Samples: return {.seconds = ParseSamples(text, sample_rate)};
        case TimeNotation::NonDropFrame:
        case TimeNotation::DropFrame: return TimecodeTextToSeconds(text, mode);
        case TimeNotation::FeetAndFrames: return FeetFramesTextToSeconds(text, mode);
        case TimeNotation::Unsupported: break;
    }
    return {TimecodeStatus::Invalid};
}

ParsedTime ParseTyped(std::string_view typed, TimecodeMode mode) {
    std::string text(typed);
    const bool second_half = text.find('*') != std::string::npos;
    if (second_half) text.pop_back();
    // The feet-and-frames reader splits at ":" and "." only, and a timecode must not mix ":" with
    // ";", so all separators are made alike before parsing.
    const char separator = mode == TC_2997_DF ? ';' : ':';
    std::ranges::replace_if(
        text, [](char c) { return c == ':' || c == ';'; }, separator);

    const ParsedTime time = TCTextToSeconds(text, mode, kPulledDownSampleRate);
    if (time.status != TimecodeStatus::Ok) {
        DebugPrintf("TCString2Seconds: TC %s\n", text.c_str());
        return time;
    }
    const double rate = FrameRate(mode == TC_PAL ? TC_PAL : TC_2997_DF);
    // Rounds to the nearest frame: at 25 frames a second, 1.01 seconds is 25.25 frames and snaps
    // to 1.0. The half frame of a star is added after this, as 1.02, because rounding would lose
    // it.
    const double snapped = std::floor(rate * time.seconds + 0.5) / rate;
    return {.seconds = second_half ? snapped + 1 / (2 * rate) : snapped};
}

}  // namespace

double TCString2Seconds(std::string_view text, TimecodeMode mode) {
    const auto [status, seconds] = ParseTyped(text, mode);
    if (status != TimecodeStatus::Ok) {
        QK_X::ThrowDVDErr(static_cast<std::int32_t>(status), kTimecodeNotConverted);
    }
    return seconds;
}

std::optional<double> TryTCString2Seconds(std::string_view text, TimecodeMode mode) {
    const auto [status, seconds] = ParseTyped(text, mode);
    return status == TimecodeStatus::Ok ? std::optional(seconds) : std::nullopt;
}

ParsedTime TCTextToSeconds(std::string_view text, TimecodeMode mode, double sample_rate) {
    if (mode == TC_GLOBAL || mode == TC_GLOBAL_ALIAS) {
        DebugPrintf("WARNING: TCSTRING CONVERSION MUST TAKE VALID TCMODE\n");
        mode = TC_2997_NDF;
    }
    std::string plain(text);
    // Both replacements must come before the trimming and the sign test, which know only the plain
    // characters.
    std::ranges::replace(plain, kNoBreakSpace, ' ');
    std::ranges::replace(plain, kDash, '-');
    plain.erase(0, plain.find_first_not_of(" \t\r\n\f"));
    const bool negative = plain.starts_with('-');
    if (negative) plain.erase(0, 1);

    const auto [status, seconds] = ParseMagnitude(plain, mode, sample_rate);
    // Written as a negated range so that NaN fails too. With a sample rate of 0, a count of 0
    // gives NaN and any larger one infinity, and both end up as `Invalid`. A failed parse carries
    // 0 seconds, passes this test and keeps its own status.
    if (!(seconds >= 0 && seconds < kTimecodeLimitSeconds)) return {TimecodeStatus::Invalid};
    return {status, negative ? -seconds : seconds};
}

TimeWithRate ParseTimecodeWithRateHeader(std::string_view text) {
    static constexpr std::pair<std::string_view, TimecodeMode> kRates[] = {{"PAL", TC_PAL},
                                                                           {"29.97 NDF", TC_2997_NDF},
                                                                           {"29.97 DF", TC_2997_DF},
                                                                           {"30 NDF", TC_30_NDF},
                                                                           {"30 DF", TC_30_DF}};

    const std::size_t line_end = text.find_first_of("\r\n");
    for (const auto& [name, mode] : kRates) {
        // Comparing the length as well makes the whole first line match, not just its beginning.
        // Without a line end `line_end` is `npos`, which equals no length, so the text is refused.
        if (line_end == name.size() && text.starts_with(name)) {
            return {TimecodeTextToSeconds(text.substr(line_end + 1), mode), mode};
        }
    }
    return {{TimecodeStatus::Invalid}};
}

TimecodeFields ParseTimecodeFields(std::string_view text, TimecodeMode mode) {
    // This mode has no frame count to check against, so the fields come back as read.
    if (mode == TC_GLOBAL) return ReadFields(text);
    const TimecodeTraits traits = TraitsOf(mode);
    if (!traits.IsTimecode()) return {TimecodeStatus::NotATimecodeMode};

    TimecodeFields fields = ReadFields(text);
    // After a failed read all fields are 0, which is neither a dropped label nor out of range, so
    // the first status survives. In drop-frame, 00;01;00;00 is reported with `frames` moved to 2.
    if (traits.notation == TimeNotation::DropFrame &&
        IsDroppedLabel(fields.minutes, fields.seconds, fields.frames)) {
        fields.status = TimecodeStatus::DroppedLabel;
        fields.frames = kDroppedLabels;
    } else if (fields.frames >= traits.frames_per_unit) {
        fields.status = TimecodeStatus::FrameOutOfRange;
        fields.frames = traits.frames_per_unit - 1;
    }
    return fields;
}

ParsedTime TimecodeTextToSeconds(std::string_view text, TimecodeMode mode) {
    const TimecodeFields fields = ParseTimecodeFields(text, mode);
    if (fields.status != TimecodeStatus::Ok) return {fields.status};
    // `TC_GLOBAL` gets past the field check, so the default mode has to be put in here to have a
    // rate to divide by.
    const TimecodeTraits traits = TraitsOf(TCModeOrDefault(mode));
    return {.seconds = CountFrames(fields, traits) / traits.FrameRate()};
}

ParsedTime FeetFramesTextToSeconds(std::string_view text, TimecodeMode mode) {
    const TimecodeTraits traits = TraitsOf(mode);
    if (traits.notation != TimeNotation::FeetAndFrames) return {TimecodeStatus::Invalid};

    const auto [numbers, separators] = Split(text, ":.");
    if (!std::string_view(":.").starts_with(separators) && separators != ".")
        return {TimecodeStatus::Malformed};
    // With 16 frames to the foot, "10:08" is 10 * 16 + 8 = 168 frames, or 7 seconds at 24 frames a
    // second.
    double frames = static_cast<double>(numbers[0]) * traits.frames_per_unit;
    if (separators.starts_with(':')) frames += numbers[1];
    if (separators.ends_with('.')) frames += SubFramesAsFrames(numbers.back());
    return {.seconds = frames / traits.FrameRate()};
}

// Reads the whole part and the decimals as integers and scales the decimals by their own count:
// "1.25" is 1 + 25 / 100. Expects no sign, since the decimals are always added. A whole part too
// large for 64 bits saturates, and `TCTextToSeconds` then rejects it as over the limit.
double ParseDecimalSeconds(std::string_view text) {
    const auto whole = [](std::string_view digits) {
        return static_cast<double>(std::strtoll(std::string(digits).c_str(), nullptr, 10));
    };
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos) return whole(text);

    constexpr std::size_t kMostDecimals = 18;  // All that 64 bits are sure to hold.
    std::string_view decimals = text.substr(point + 1, kMostDecimals);
    // Only digits may count towards the power of ten. With none left the fraction is 0 / 1.
    decimals = decimals.substr(0, decimals.find_first_not_of("0123456789"));
    return whole(text) + whole(decimals) / std::pow(10.0, static_cast<double>(decimals.size()));
}

double ParseSamples(std::string_view text, double sample_rate) {
    // Cuts off a unit that begins with "s", as in "48000 samples", before reading the count.
    return ParseDecimalSeconds(text.substr(0, text.find_first_of("sS"))) / sample_rate;
}
