/*
 * Writes times as timecode, feet and frames, seconds or samples, as the mode's notation asks.
 * Timecode takes three steps: `FramesIn` turns seconds into a frame count with a rounding offset,
 * `SecondsToTimecodeLabels` truncates that and splits it into labels, and `SecondsToTimecodeText`
 * prints them. Signs are kept apart: the counting works on magnitudes and `SignOf` puts the minus
 * in front.
 */
#include "core/util/timecode/timecode_format.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/util/string_printf.h"

namespace {

constexpr double kLongestWrittenSeconds = 100 * 3600;

bool CanBeWritten(double seconds) { return std::abs(seconds) <= kLongestWrittenSeconds; }

const char* SignOf(double seconds) { return seconds < 0 ? "-" : ""; }

// Unlike printf, this writes a decimal point whatever the host's locale is.
std::string FixedPoint(double value, int decimals) {
    // Fixed notation spells out every digit, and the largest double has 309 before the point;
    // twice the greatest exponent leaves room for sign, point and decimals.
    char text[2 * std::numeric_limits<double>::max_exponent10];
    return {text, std::to_chars(text, std::end(text), value, std::chars_format::fixed, decimals).ptr};
}

// Offset so that truncating rounds to the nearest frame, or sub-frame when those are shown.
double FramesIn(double seconds, TimecodeMode mode, const TimecodeStyle& style) {
    // The time is already rounded here, so the small offset only keeps a product that lands a hair
    // low from truncating to the step below.
    if (mode == TC_75_ROUNDED) return RoundToThirtieth(seconds) * FrameRate(mode) + 0.25 / style.sub_scale;
    // Without this, the half frame added in the plain style would show up as sub-frames of time
    // zero.
    if (seconds == 0) return 0;
    return FrameRate(mode) * seconds + (style.fraction || style.star ? 0.5 / style.sub_scale : 0.5);
}

int LabelsDroppedBefore(int frame) {
    constexpr int kFramesPerShortMinute = 60 * 30 - kDroppedLabels;
    constexpr int kFramesPerTenMinutes = 10 * kFramesPerShortMinute + kDroppedLabels;
    // Nine minutes in ten are short; the first keeps all its labels. With two labels dropped, a
    // short minute has 1798 frames and ten minutes have 17982. Frame 1799 gives 1797 / 1798 = 0
    // and keeps its label, while frame 1800 gives 1 and becomes label 1802, shown as 00;01;00;02.
    // For the first frames of a block the subtraction goes negative, and the division truncates
    // that to 0.
    const int short_minutes = frame / kFramesPerTenMinutes * 9 +
                              (frame % kFramesPerTenMinutes - kDroppedLabels) / kFramesPerShortMinute;
    return short_minutes * kDroppedLabels;
}

}  // namespace

std::string SecondsToTCString(double seconds, TimecodeMode mode, bool precise, double sample_rate,
                              bool hours) {
    // Negated so that a NaN, which fails every comparison, is answered here too.
    if (!(seconds < kTimecodeLimitSeconds)) return kTimeNotAvailable;
    mode = TCModeOrDefault(mode);
    switch (TraitsOf(mode).notation) {
        case TimeNotation::Seconds: return FormatSeconds(seconds, precise);
        case TimeNotation::Samples: return FixedPoint(std::floor(seconds * sample_rate + 0.5), 0);
        case TimeNotation::NonDropFrame:
        case TimeNotation::DropFrame:
            return SecondsToTimecodeText(seconds, mode, {.fraction = precise, .hours = hours});
        case TimeNotation::FeetAndFrames: return FeetFramesToText(seconds, mode, precise);
        case TimeNotation::Unsupported: break;
    }
    return kTimeNotAvailable;
}

TimecodeLabels SecondsToTimecodeLabels(double seconds, TimecodeMode mode, const TimecodeStyle& style) {
    const TimecodeTraits traits = TraitsOf(mode);
    if (!traits.IsTimecode()) return {};
    const bool drop_frame = traits.notation == TimeNotation::DropFrame;
    const double frames = FramesIn(std::abs(seconds), mode, style);
    const int frame = static_cast<int>(frames);
    const int label = drop_frame ? frame + LabelsDroppedBefore(frame) : frame;
    const int second = label / traits.frames_per_unit;
    const int minute = second / 60;
    return {.hours = minute / 60,
            .minutes = minute % 60,
            .seconds = second % 60,
            .frames = label % traits.frames_per_unit,
            .sub_frames = static_cast<int>((frames - frame) * style.sub_scale),
            .drop_frame = drop_frame};
}

std::string SecondsToTimecodeText(double seconds, TimecodeMode mode, const TimecodeStyle& style) {
    // Comes before the labels are made, since they convert the frame count to `int`. A time out of
    // range therefore gives the overflow text even in a mode that is no timecode.
    if (!CanBeWritten(seconds)) return kTimecodeOverflow;
    if (!TraitsOf(mode).IsTimecode()) return {};

    const TimecodeLabels labels = SecondsToTimecodeLabels(seconds, mode, style);
    const char separator = labels.drop_frame ? ';' : ':';
    // Without hours, the minutes run on past 59, so 1:05 hours reads 65. The sign is padded to
    // three columns, which makes this form as wide as "01:05".
    std::string text =
        style.hours || (mode != TC_75 && mode != TC_75_ROUNDED)
            ? StringPrintf("%s%02d%c%02d", SignOf(seconds), labels.hours, separator, labels.minutes)
            : StringPrintf("%3s%02d", SignOf(seconds), labels.hours * 60 + labels.minutes);
    text += StringPrintf("%c%02d%c%02d", separator, labels.seconds, separator, labels.frames);

    if (style.fraction) return text + StringPrintf(".%02d", labels.sub_frames);
    return style.star && labels.sub_frames >= style.sub_scale / 2 ? text + '*' : text;
}

std::string FeetFramesToText(double seconds, TimecodeMode mode, bool fraction) {
    const TimecodeTraits traits = TraitsOf(mode);
    if (traits.notation != TimeNotation::FeetAndFrames || !CanBeWritten(seconds)) return kTimeNotAvailable;

    const int steps_per_frame = fraction ? kSubFramesPerFrame : 1;
    // Rounds once, in the smallest step shown, and splits afterwards, so that a rounding up
    // carries into the frames and feet.
    const auto steps = static_cast<int>(std::abs(seconds) * traits.FrameRate() * steps_per_frame + 0.5);
    const int frame = steps / steps_per_frame;
    const std::string text = StringPrintf("%s%02d:%02d", SignOf(seconds), frame / traits.frames_per_unit,
                                          frame % traits.frames_per_unit);
    return fraction ? text + StringPrintf(".%02d", steps % steps_per_frame) : text;
}

std::string FormatSeconds(double seconds, bool precise) {
    // Whole seconds get a single decimal: 12 gives "12.0", but 12.5 gives "12.5000", or
    // "12.500000" when precise.
    if (seconds == std::trunc(seconds)) return FixedPoint(seconds, 1);
    return FixedPoint(seconds, precise ? 6 : 4);
}

double RoundToThirtieth(double seconds) { return std::trunc(seconds * 30 + 0.5) * (1.0 / 30); }
