#pragma once

#include <cstdint>

class PGCEditor;
class ZREditor;

// A program chain may end by holding its last picture. For ever is a still time on its last entry point. A
// number of seconds is a title's user play time, or how far a menu's subpicture and highlight outlast its
// video and audio. Times are seconds.

namespace ZevavZR {
enum class eStillTimeFlavor : std::uint32_t { Infinite, Timed, None };
}

namespace ZevavMacroUtils {

// By the project's television system: the shortest video that a disc can hold, and one frame.
double GetMinVideoDuration(const ZREditor& root);
double GetMinVideoDuration(const PGCEditor& pgc);
double GetStillVideoDuration(const ZREditor& root);
double GetStillVideoDuration(const PGCEditor& pgc);

/// When both the video and the audio have ended.
double GetStillStart(const PGCEditor& pgc);
/// 0 without a timed still.
double GetTimedStillDuration(const PGCEditor& pgc);
ZevavZR::eStillTimeFlavor GetStillTimeFlavor(const PGCEditor& pgc);

// Neither of the first two removes a still of the other kind.
void MakeInfiniteStill(const PGCEditor& pgc);
void MakeTimedStill(const PGCEditor& pgc, double seconds);
void RemoveStillTime(const PGCEditor& pgc);

/// Makes the subpicture and highlight tracks end at `end_time`, but leaves no segment shorter than the
/// shortest video.
void FixSPUandHLI(const PGCEditor& pgc, double end_time);

}  // namespace ZevavMacroUtils
