#pragma once

#include <string>
#include <string_view>

/// Makes a well-formed timecode of loosely typed text: "1:2:3:4" and "01020304" give "01:02:03:04". Missing
/// fields are 0, those out of range are clamped, and a dropped label moves on to the next that exists.
/// An empty text stays empty.
std::string NormaliseTimecodeText(std::string_view text, bool ntsc, bool drop_frame, bool with_fraction);

/// Conversions for a host's timecode fields. They repair what they are given and never fail.
namespace UTimecodeUtil {

double StringToTimecode(std::string_view text, bool ntsc, bool drop_frame, bool with_fraction);

/// "n/a" from 25 hours on.
std::string TimecodeToString(double seconds, bool ntsc, bool drop_frame, bool with_fraction);

}  // namespace UTimecodeUtil
