/*
 * Repairs loosely typed timecodes and converts between them and seconds for callers that choose a
 * mode by flags. Text is cut into five fields, each clamped to its range, and written out again
 * with all four label fields. `StringToTimecode` needs that step: the parser takes "1:05" as
 * seconds and frames, whereas here fields fill from the hours down and it becomes 01:05:00:00.
 */
#include "core/util/timecode/timecode_util.h"

#include <algorithm>
#include <array>

#include "core/util/string_printf.h"
#include "core/util/string_utils.h"
#include "core/util/timecode/timecode_format.h"
#include "core/util/timecode/timecode_parse.h"

namespace {

// In order of precedence: a field runs to the next separator of the first kind that is still to come.
constexpr std::string_view kSeparators = ":;.";

// Hours, minutes, seconds, frames and sub-frames.
using Fields = std::array<std::int32_t, 5>;

std::size_t FindSeparator(std::string_view text, std::size_t from) {
    for (const char separator : kSeparators) {
        if (const std::size_t at = text.find(separator, from); at != std::string_view::npos) return at;
    }
    return text.size();
}

Fields ReadFields(std::string_view text, const Fields& limits) {
    constexpr std::size_t kDigitsPerField = 2;
    const bool separated = text.find_first_of(kSeparators) != std::string_view::npos;

    Fields fields{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Starting the first search at 1 keeps a separator at the very front inside the first
        // field instead of letting it end an empty one. Text without separators is cut every two
        // digits.
        const std::size_t length = separated ? FindSeparator(text, i == 0 ? 1 : 0) : kDigitsPerField;
        fields[i] = std::clamp(StringUtils::ToLong(text.substr(0, length)), 0, limits[i]);
        // The last field has no separator after it, and the text may already be used up, so the
        // cut is held to what is left.
        text.remove_prefix(std::min(separated ? length + 1 : length, text.size()));
    }
    return fields;
}

}  // namespace

std::string NormaliseTimecodeText(std::string_view text, bool ntsc, bool drop_frame, bool with_fraction) {
    if (text.empty()) return {};
    const TimecodeTraits traits = TraitsOf(TCModeForFlags(ntsc, drop_frame));
    auto [hours, minutes, seconds, frames, sub_frames] =
        ReadFields(text, {23, 59, 59, traits.frames_per_unit - 1, kSubFramesPerFrame - 1});
    // Must follow the clamping, as it judges the final fields: 00;01;00;00 becomes 00;01;00;02.
    if (traits.notation == TimeNotation::DropFrame && IsDroppedLabel(minutes, seconds, frames))
        frames = kDroppedLabels;

    const char separator = drop_frame ? ';' : ':';
    const std::string label = StringPrintf("%02d%c%02d%c%02d%c%02d", hours, separator, minutes, separator,
                                           seconds, separator, frames);
    return with_fraction ? label + StringPrintf(".%02d", sub_frames) : label;
}

namespace UTimecodeUtil {

double StringToTimecode(std::string_view text, bool ntsc, bool drop_frame, bool with_fraction) {
    const std::string timecode = NormaliseTimecodeText(text, ntsc, drop_frame, with_fraction);
    // After the repair the largest label, 23:59:59:29, is still below the 25-hour limit in each of
    // the three modes.
    return TCTextToSeconds(timecode, TCModeForFlags(ntsc, drop_frame)).seconds;
}

std::string TimecodeToString(double seconds, bool ntsc, bool drop_frame, bool with_fraction) {
    return SecondsToTCString(seconds, TCModeForFlags(ntsc, drop_frame), with_fraction);
}

}  // namespace UTimecodeUtil
