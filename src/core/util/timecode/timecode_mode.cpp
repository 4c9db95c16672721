/*
 * Maps each timecode mode to its notation, nominal rate, pull factor and unit size, and answers
 * the rate questions from that one table. `TraitsOf` gives the global modes its default row, so
 * the rate functions first pass a mode through `TCModeOrDefault`, which warns and puts
 * `TC_2997_NDF` in its place. Code that calls `TraitsOf` directly sees an unsupported notation and
 * a rate of 0 for them.
 */
#include "core/util/timecode/timecode_mode.h"

#include "core/errors/trace.h"

namespace {

// 1000/1001: turns 30 frames a second into about 29.97, and 24 into about 23.976.
constexpr double kPullDown = 0.9990009990009991;
constexpr double kPullUp = 1.001;
constexpr int kFramesPerFoot16mm = 40;
constexpr int kFramesPerFoot35mm = 16;

}  // namespace

TimecodeTraits TraitsOf(TimecodeMode mode) {
    using enum TimeNotation;
    switch (mode) {
        case TC_SECONDS: return {Seconds};
        case TC_SAMPLES: return {Samples};
        case TC_24: return {NonDropFrame, 24, 1, 24};
        case TC_PAL: return {NonDropFrame, 25, 1, 25};
        case TC_30_NDF: return {NonDropFrame, 30, 1, 30};
        case TC_2997_NDF: return {NonDropFrame, 30, kPullDown, 30};
        case TC_75:
        case TC_75_ROUNDED: return {NonDropFrame, 75, 1, 75};
        // The nominal rate is already the real one here, so the factor is 1. `TC_30_DF` multiplies
        // the same rate by 1.001 and arrives at 30; both count 30 labels in a labelled second.
        case TC_2997_DF: return {DropFrame, kNtscFrameRate, 1, 30};
        case TC_30_DF: return {DropFrame, kNtscFrameRate, kPullUp, 30};
        case TC_FILM16_23976: return {FeetAndFrames, 24, kPullDown, kFramesPerFoot16mm};
        case TC_FILM16_24:
        case TC_FILM16_24_ALIAS: return {FeetAndFrames, 24, 1, kFramesPerFoot16mm};
        case TC_FILM16_25: return {FeetAndFrames, 25, 1, kFramesPerFoot16mm};
        case TC_FILM16_30: return {FeetAndFrames, 30, 1, kFramesPerFoot16mm};
        case TC_FILM35_23976: return {FeetAndFrames, 24, kPullDown, kFramesPerFoot35mm};
        case TC_FILM35_24:
        case TC_FILM35_24_ALIAS: return {FeetAndFrames, 24, 1, kFramesPerFoot35mm};
        case TC_FILM35_25: return {FeetAndFrames, 25, 1, kFramesPerFoot35mm};
        case TC_FILM35_30: return {FeetAndFrames, 30, 1, kFramesPerFoot35mm};
        default: return {};
    }
}

TimecodeMode TCModeOrDefault(TimecodeMode mode) {
    if (mode != TC_GLOBAL && mode != TC_GLOBAL_ALIAS) return mode;
    DebugPrintf("WARNING!!!: INVALID USE OF GLOBAL TIMECODE\n");
    return TC_2997_NDF;
}

TimecodeMode TCModeForFlags(bool ntsc, bool drop_frame) {
    if (!ntsc) return TC_PAL;
    return drop_frame ? TC_2997_DF : TC_2997_NDF;
}

// Seconds and samples keep a nominal rate of 0, so check the mode before dividing by this.
double FrameRate(TimecodeMode mode) { return TraitsOf(TCModeOrDefault(mode)).FrameRate(); }

double PullDownFactor(TimecodeMode mode) { return TraitsOf(TCModeOrDefault(mode)).pull_down; }

double FramesPerFoot(TimecodeMode mode) {
    const TimecodeTraits traits = TraitsOf(TCModeOrDefault(mode));
    return traits.notation == TimeNotation::FeetAndFrames ? traits.frames_per_unit : 0;
}
